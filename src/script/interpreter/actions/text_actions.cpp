// The string actions of the oldest content. Before version 6 text is in the system code page, where each has
// a twin that counts a double-byte character as one; from version 6 the twins are the same.
#include <algorithm>
#include <functional>

#include "foundation/text/text_encoding.h"
#include "foundation/text/utf8.h"
#include "foundation/values/char_text.h"
#include "platform/code_page.h"
#include "script/interpreter/action_context.h"
#include "script/interpreter/action_table.h"
#include "script/objects/script_object.h"

namespace lirra {
namespace {

enum class Characters { Bytes, DoubleByte };

// The 16-bit units of a string or String object, for content that works with them.
ScriptString* UnitsOf(const ActionContext& action, ScriptValue value) {
  if (action.Version() < Text::kFirstUtf8Version) return nullptr;
  const ScriptObject* object = value.ObjectOrNull();
  if (object && object->Kind() == NativeKind::String) value = object->Primitive();
  return value.StringOrNull();
}

template <class Relation>
void OpCompareTexts(ActionContext& action) {
  const std::string b = action.PopText();
  action.FinishComparison(Relation()(Text::CompareChars(action.PopText(), b, action.Version()), 0));
}

void OpConcatText(ActionContext& action) {
  const std::string b = action.PopText();
  const std::string text = action.PopText() + b;
  if (text.size() > ScriptString::kMaxLength) {
    action.player.Warn(WarningLevel::Serious, Warning::StringTooLong, ScriptString::kMaxLength);
  }
  action.PushText(text);
}

template <Characters kCharacters>
void OpTextLength(ActionContext& action) {
  const ScriptValue value = action.Pop();
  if (const ScriptString* string = UnitsOf(action, value)) return action.PushInt(string->Length());
  action.PushInt(Text::CharCount(action.player.ValueToText(value), action.Version(),
                                 kCharacters == Characters::DoubleByte));
}

template <Characters kCharacters>
void OpSubstring(ActionContext& action) {
  const int32_t count = action.PopInt32();
  const int32_t firstCharacter = std::max(action.PopInt32(), 1) - 1;
  const ScriptValue value = action.Pop();
  ScriptString* string = UnitsOf(action, value);
  if (!string) {
    return action.PushText(Text::CharSubstring(action.player.ValueToText(value), firstCharacter, count,
                                               action.Version(), kCharacters == Characters::DoubleByte));
  }
  action.NoteWork(string->Length());
  const int32_t start = std::min(firstCharacter, string->Length());
  const int32_t rest = string->Length() - start;
  action.Push(
      ScriptValue::FromString(string->Substring(start, start + (count < 0 ? rest : std::min(count, rest)))));
}

template <Characters kCharacters>
void OpCharToCode(ActionContext& action) {
  const std::string text = action.PopText();
  if (text.empty()) return action.PushInt(0);
  if (action.Version() >= Text::kFirstUtf8Version) return action.PushInt(Utf8::Decode(text).unit);
  const auto lead = static_cast<uint8_t>(text[0]);
  const bool isPair = kCharacters == Characters::DoubleByte && IsDbcsLeadByte(lead);
  action.PushInt(isPair ? lead << 8 | static_cast<uint8_t>(text[1]) : lead);
}

template <Characters kCharacters>
void OpCodeToChar(ActionContext& action) {
  const int32_t code = action.PopInt32();
  std::string text;
  if (action.Version() >= Text::kFirstUtf8Version) {
    Utf8::AppendUnit(text, static_cast<char16_t>(code));
  } else {
    if (kCharacters == Characters::DoubleByte && code > UINT8_MAX) text += static_cast<char>(code >> 8);
    text += static_cast<char>(code);
  }
  action.PushText(text);
}

void OpToText(ActionContext& action) {
  action.Push(ScriptValue::FromString(action.player.ValueToScriptString(action.Pop())));
}

void OpTrace(ActionContext& action) {
  const ScriptValue value = action.Pop();
  action.player.Trace(value.IsUndefined() ? "undefined" : action.player.ValueToText(value));
}

}  // namespace

void AddTextActions(ActionTable& table) {
  table.Set(ActionCode::TextEquals, OpCompareTexts<std::equal_to<>>);
  table.Set(ActionCode::TextLess, OpCompareTexts<std::less<>>);
  table.Set(ActionCode::TextGreater, OpCompareTexts<std::greater<>>);
  table.Set(ActionCode::ConcatText, OpConcatText);
  table.Set(ActionCode::TextLength, OpTextLength<Characters::Bytes>);
  table.Set(ActionCode::TextLengthMultibyte, OpTextLength<Characters::DoubleByte>);
  table.Set(ActionCode::Substring, OpSubstring<Characters::Bytes>);
  table.Set(ActionCode::SubstringMultibyte, OpSubstring<Characters::DoubleByte>);
  table.Set(ActionCode::CharToCode, OpCharToCode<Characters::Bytes>);
  table.Set(ActionCode::CharToCodeMultibyte, OpCharToCode<Characters::DoubleByte>);
  table.Set(ActionCode::CodeToChar, OpCodeToChar<Characters::Bytes>);
  table.Set(ActionCode::CodeToCharMultibyte, OpCodeToChar<Characters::DoubleByte>);
  table.Set(ActionCode::ToText, OpToText);
  table.Set(ActionCode::Trace, OpTrace);
}

}  // namespace lirra
