// Turning a value into an object, a text, a name, a number or a truth value. Old content still ships with the
// old rules, so nearly every conversion asks which version is running.
#include <cmath>

#include "foundation/numbers/num.h"
#include "foundation/values/number_text.h"
#include "net/security/security_scope.h"
#include "player/movie/character_record.h"
#include "render/display_object.h"
#include "script/objects/clip_ref.h"
#include "script/objects/object_stamp.h"
#include "script/objects/running_rules.h"

namespace lirra {
namespace {

// That of a string, an atom or a String object; null for anything else.
ScriptString* StringIn(ScriptValue value) {
  if (!value.IsObject()) return value.StringOrNull();
  return value.AsObject()->Is(NativeKind::String) ? value.AsObject()->Primitive().StringOrNull() : nullptr;
}

std::string BytesOfString(Player& player, ScriptValue string) {
  player.run.NoteWork(string.AsString()->Length());
  return string.ToCString();
}

std::string ObjectToText(Player& player, ScriptObject& object) {
  const ScriptValue text =
      object.Is(NativeKind::String) ? object.Primitive() : player.Invoke(object, player.names.toString);
  if (text.IsString()) return BytesOfString(player, text);
  return object.IsCallable() ? "[type Function]" : "[type Object]";
}

// From version 6 on, a text may also spell a hexadecimal or an octal integer.
std::optional<double> ParseNumberText(std::string_view text, int version, bool allowTrailing) {
  if (version >= 6 && Number::HasHexPrefix(text)) {
    return Number::ParseIntNarrow(text.substr(Number::kHexPrefixLength), 16, true);
  }
  if (version >= 6 && Number::IsOctalText(text)) return Number::ParseIntNarrow(text, 8, true);
  return Number::ParseDouble(text, !allowTrailing);
}

bool IsTrueNumber(double x) { return x != 0 && !std::isnan(x); }

}  // namespace

ScriptObject* Player::ValueToObject(ScriptValue value) {
  if (value.IsObject()) return value.AsObject();
  return value.IsClipRef() ? value.AsClipRef()->Resolve() : BoxPrimitive(value).ObjectOrNull();
}

ScriptValue Player::BoxPrimitive(ScriptValue value) {
  if (value.IsObject() || value.IsClipRef()) return value;
  ScriptObject* global = value.IsNullOrUndefined() ? nullptr : GetGlobalObject();
  if (!global) return {};
  const ScriptValue className = value.IsString()   ? names.stringClass
                                : value.IsNumber() ? names.numberClass
                                                   : names.booleanClass;
  const ScriptValue box = Invoke({.thisObject = global, .name = className, .construct = true}, {value});
  if (!box.IsObject()) return {};
  if (!value.IsIndirect()) return box;
  // This is how "variable.scroll" finds the text field that shows the variable.
  box.AsObject()->OwnExt().variableName = value.AttachedAtom();
  box.AsObject()->Restamp();
  return box.WithAttachedAtom(gc, value.AttachedAtom());
}

std::string Player::ValueToText(ScriptValue value) {
  switch (value.Kind()) {
    case ValueKind::Int: return Number::IntToText(value.AsInt());
    case ValueKind::Double: return Number::ToText(value.AsDouble());
    case ValueKind::Undefined: return Running::IsCaseSensitive(*this) ? "undefined" : "";
    case ValueKind::Null: return "null";
    case ValueKind::Boolean:
      if (LegacyRulesInForce()) return value.AsBool() ? "1" : "0";
      return value.AsBool() ? "true" : "false";
    case ValueKind::ClipRef: return GetTargetPath(value.AsClipRef()->ResolveTimeline(), PathSyntax::Dot);
    case ValueKind::Object: return ObjectToText(*this, *value.AsObject());
    case ValueKind::String:
    case ValueKind::Atom: break;
  }
  return BytesOfString(*this, value);
}

ScriptString* Player::ValueToScriptString(ScriptValue value) {
  const int version = CurrentContentVersion();
  ScriptString* string = StringIn(value.IsInt() ? atoms.CachedIntAtom(value.AsInt()) : value);
  if (string && string->HasOldRules() == ScriptString::UsesOldRules(version)) return string;
  if (string) run.NoteWork(string->Length());
  string = ScriptString::FromCString(gc, ValueToText(value), version);
  return string ? string : ScriptString::Empty(gc);
}

ScriptValue Player::ValueToStringAtom(ScriptValue value) {
  switch (value.Kind()) {
    case ValueKind::Atom: return value.Direct();
    case ValueKind::String:
      run.NoteWork(value.AsString()->Length());
      return InternStringObject(value.AsString());
    case ValueKind::Int: return IntToAtom(value.AsInt());
    case ValueKind::Double: return DoubleToAtom(value.AsDouble());
    case ValueKind::Boolean: return value.AsBool() ? names.trueText : names.falseText;
    default: return InternInScope(ValueToText(value));
  }
}

ScriptValue Player::ToPrimitive(ScriptValue value, PrimitiveHint hint) {
  ScriptObject* object = value.ObjectOrNull();
  if (!object) return value;
  const bool asText =
      hint == PrimitiveHint::ToString || (hint == PrimitiveHint::ByObject && object->Is(NativeKind::Date));
  return Invoke(*object, asText ? names.toString : names.valueOf);
}

double Player::ValueToNumber(ScriptValue value, bool strict) {
  const bool lenient = !strict && LegacyRulesInForce();
  const double notANumber = lenient ? 0 : kNaN;
  value = ToPrimitive(value, PrimitiveHint::ValueOf);
  if (value.IsNumber()) return value.AsNumber();
  if (value.IsBoolean()) return value.AsBool();
  if (value.IsString())
    return ParseNumberText(BytesOfString(*this, value), Running::FrameVersion(*this), lenient)
        .value_or(notANumber);
  // Content before version 7 treats undefined and null as 0 in arithmetic.
  if (value.IsNullOrUndefined() && !strict && !Running::IsCaseSensitive(*this)) return 0;
  return notANumber;
}

bool Player::ValueToBoolean(ScriptValue value) {
  if (value.IsBoolean()) return value.AsBool();
  if (value.IsNumber()) return IsTrueNumber(value.AsNumber());
  if (!value.IsString()) return !value.IsNullOrUndefined();
  return Running::IsCaseSensitive(*this) ? !value.AsString()->IsEmpty() : IsTrueNumber(ValueToNumber(value));
}

ScriptValue Player::TypeOfAtom(ScriptValue value) const {
  if (value.IsNumber()) return names.numberType;
  if (value.IsString()) return names.stringType;
  if (value.IsBoolean()) return names.booleanType;
  if (value.IsObject()) return value.AsObject()->IsCallable() ? names.functionType : names.objectType;
  if (!value.IsClipRef()) return value.IsNull() ? names.nullText : names.undefinedText;
  const Timeline* clip = value.AsClipRef()->ResolveTimeline();
  const DisplayObject* object = clip ? clip->displayObject.Get() : nullptr;
  const bool isWidget = object && (object->Is(CharacterType::EditText) || object->Is(CharacterType::Button) ||
                                   object->Is(CharacterType::Video));
  return isWidget ? names.objectType : names.movieClipType;
}

ScriptValue Player::CheckedArgument(ScriptValue value) {
  if (!value.IsObject() && !value.IsClipRef()) return value;
  const SecurityWarningScope noWarnings(*this, false);
  const SecurityPromptScope noPrompt(*this, false);
  // A clip of another site stays: its loader may still place it, though not read its variables.
  const bool usable = value.IsObject() ? Sandbox::CanAccessObject(*this, *value.AsObject())
                                       : value.AsClipRef()->Resolve() != nullptr;
  return usable ? value : ScriptValue::Null();
}

bool Player::UseCodepage() {
  const ScriptObject* global = GetGlobalObject();
  const ScriptObject* system =
      global ? global->GetOwn("System").value_or(ScriptValue()).ObjectOrNull() : nullptr;
  return system && ValueToBoolean(system->GetOwn("useCodepage").value_or(ScriptValue()));
}

}  // namespace lirra
