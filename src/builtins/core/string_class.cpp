// The methods of String. Positions count 16-bit units, and "this" may be anything that has a text.
#include <algorithm>
#include <string>

#include "builtins/core/slice_range.h"
#include "builtins/native_dispatch.h"
#include "foundation/numbers/num.h"
#include "player/movie/timeline.h"
#include "player/player.h"
#include "script/objects/native_call.h"

namespace lirra {
namespace {

enum class StringMethod {
  Construct,
  ValueOf,
  ToString,
  ToUpperCase,
  ToLowerCase,
  CharAt,
  CharCodeAt,
  Concat,
  IndexOf,
  LastIndexOf,
  Slice,
  Substring,
  Split,
  Substr,
  FromCharCode,
};

void StringConstruct(NativeCall& call) {
  ScriptString* text = call.Has(0) ? call.String(0) : ScriptString::Empty(call.player.gc);
  call.Return(text);
  ScriptObject* self = call.constructing ? call.This() : nullptr;
  if (!self) return;
  self->SetPrimitive(NativeKind::String, call.result);
  self->SetMember(call.player.names.length, ScriptValue::FromSmallInt(text->Length()), SlotFlags::Internal);
  call.ReportConstructed(*self);
}

// Old content spells a double-byte character as one code, lead byte high.
void StringFromCharCode(NativeCall& call) {
  std::u16string units;
  for (int i = 0; i < call.Count(); ++i) units += static_cast<char16_t>(call.Int(i));
  if (call.Version() >= 6) return call.Return(units);
  std::string bytes;
  for (const char16_t unit : units) {
    if (unit > UINT8_MAX) bytes += static_cast<char>(unit >> 8);
    bytes += static_cast<char>(unit);
  }
  call.Return(bytes);
}

void StringCharAt(NativeCall& call, ScriptString& text) {
  const int32_t index = call.IntOr(0, 0);
  call.Return(index >= 0 && index < text.Length() ? text.Substring(index, index + 1)
                                                  : ScriptString::Empty(call.player.gc));
}

void StringCharCodeAt(NativeCall& call, const ScriptString& text) {
  const int32_t index = call.IntOr(0, 0);
  // The empty string is shared by all versions, so it cannot say which rules apply.
  if (text.IsEmpty() && index >= 0) return call.Return(call.Version() >= 6 ? kNaN : 0.0);
  call.Return(text.CharCodeAt(index));
}

void StringConcat(NativeCall& call, ScriptString* text) {
  bool tooLong = false;
  for (int i = 0; i < call.Count(); ++i) {
    ScriptString* next = call.String(i);
    tooLong = tooLong || (text && int64_t{text->Length()} + next->Length() > ScriptString::kMaxLength);
    text = ScriptString::Concat(text, next);
  }
  if (tooLong) call.player.Warn(WarningLevel::Serious, Warning::StringTooLong, ScriptString::kMaxLength);
  call.Return(text);
}

// A long text may nearly match at every position, so the search for one obeys the time limit.
size_t FindUnits(Player& player, std::u16string_view text, std::u16string_view wanted, size_t start,
                 bool backwards) {
  constexpr size_t kShortLength = 16;
  if (wanted.size() <= kShortLength) return backwards ? text.rfind(wanted, start) : text.find(wanted, start);
  if (wanted.size() > text.size()) return text.npos;
  const size_t last = text.size() - wanted.size();
  for (size_t at = backwards ? std::min(start, last) : start; at <= last; backwards ? --at : ++at) {
    if (text[at] != wanted.front()) continue;
    if (text.substr(at).starts_with(wanted)) return at;
    player.run.NoteWork(wanted.size());
    if (!player.ContinueNativeLoop()) break;
  }
  return text.npos;
}

void StringSearch(NativeCall& call, const ScriptString& text, bool backwards) {
  if (!call.Has(0)) return;
  const ScriptString* wanted = call.String(0);
  const int32_t start = call.Given(1) ? std::max(call.Int(1), 0) : backwards ? text.Length() : 0;
  const size_t position = FindUnits(call.player, text.Units(), wanted->Units(), start, backwards);
  call.Return(position == std::u16string_view::npos ? -1 : static_cast<int32_t>(position));
}

void StringSlice(NativeCall& call, ScriptString& text) {
  if (!call.Has(0)) return;
  const int32_t start = call.Int(0);
  const SliceRange range(start, call.Given(1) ? call.Int(1) : text.Length(), text.Length());
  call.Return(text.Substring(range.start, range.end));
}

void StringSubstring(NativeCall& call, ScriptString& text) {
  if (!call.Has(0)) return;
  const int32_t start = std::max(call.Int(0), 0);
  const int32_t end = call.Given(1) ? std::clamp(call.Int(1), 0, text.Length()) : text.Length();
  // A start past the text gives nothing, even where swapping the two would.
  if (start >= text.Length()) return call.Return(ScriptString::Empty(call.player.gc));
  call.Return(text.Substring(std::min(start, end), std::max(start, end)));
}

void StringSubstr(NativeCall& call, ScriptString& text) {
  if (!call.Has(0)) return;
  int64_t start = call.Int(0);
  if (start < 0) start = std::max<int64_t>(start + text.Length(), 0);
  const SliceRange range(start, start + (call.Given(1) ? call.Int(1) : text.Length()), text.Length());
  call.Return(text.Substring(range.start, range.end));
}

// An empty separator parts every unit from the next.
void AppendPieces(ScriptObject& pieces, ScriptString& text, std::u16string_view separator, int32_t limit) {
  Player& player = pieces.GetPlayer();
  const std::u16string_view units = text.Units();
  size_t start = 0;
  for (int32_t count = 0; count < limit && start <= units.size(); ++count) {
    const size_t end = separator.empty()
                           ? start + 1
                           : std::min(FindUnits(player, units, separator, start, false), units.size());
    if (end > units.size() || !player.ContinueNativeLoop()) return;
    ScriptString* piece = text.Substring(static_cast<int32_t>(start), static_cast<int32_t>(end));
    if (!pieces.ArrayPush(ScriptValue::FromString(piece))) return;
    start = end + separator.size();
  }
}

void StringSplit(NativeCall& call, ScriptString& text) {
  const bool oldRules = call.clip && call.clip->movie && call.Version() < 6;
  const std::u16string_view separator = call.Given(0) ? call.String(0)->Units() : u",";
  ScriptObject* pieces = call.player.NewArrayObject();
  call.Return(pieces);
  if (oldRules && text.IsEmpty() && separator.empty()) return;
  const bool staysWhole = oldRules ? text.IsEmpty() || separator.empty() : !call.Given(0);
  const int32_t limit = !staysWhole && call.Given(1) ? call.Int(1) : INT32_MAX;
  // The old rules compare single units, so a longer separator is never found.
  if (staysWhole || (oldRules && separator.size() > 1 && limit > 0)) {
    pieces->ArrayPush(ScriptValue::FromString(&text));
  } else {
    AppendPieces(*pieces, text, separator, limit);
  }
}

}  // namespace

void NativeString(NativeCall& call) {
  const auto method = call.Method<StringMethod>();
  if (method == StringMethod::Construct) return StringConstruct(call);
  if (method == StringMethod::FromCharCode) return StringFromCharCode(call);
  // Converting any other object would call this very method again.
  const ScriptObject* self = call.thisValue.ObjectOrNull();
  if (method == StringMethod::ToString && self && !self->Is(NativeKind::String)) return;

  ScriptString& text = *call.player.ValueToScriptString(call.thisValue);
  switch (method) {
    case StringMethod::ValueOf:
    case StringMethod::ToString: return call.Return(&text);
    case StringMethod::ToUpperCase: return call.Return(text.ToUpperCase());
    case StringMethod::ToLowerCase: return call.Return(text.ToLowerCase());
    case StringMethod::CharAt: return StringCharAt(call, text);
    case StringMethod::CharCodeAt: return StringCharCodeAt(call, text);
    case StringMethod::Concat: return StringConcat(call, &text);
    case StringMethod::IndexOf: return StringSearch(call, text, false);
    case StringMethod::LastIndexOf: return StringSearch(call, text, true);
    case StringMethod::Slice: return StringSlice(call, text);
    case StringMethod::Substring: return StringSubstring(call, text);
    case StringMethod::Split: return StringSplit(call, text);
    case StringMethod::Substr: return StringSubstr(call, text);
    case StringMethod::Construct:
    case StringMethod::FromCharCode: break;
  }
}

}  // namespace lirra
