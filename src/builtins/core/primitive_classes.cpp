// Number and Boolean, whose objects hold one primitive each, and the conversions as functions.
#include <string>

#include "builtins/native_dispatch.h"
#include "foundation/numbers/int_conversion.h"
#include "foundation/values/number_text.h"
#include "player/player.h"
#include "script/objects/native_call.h"

namespace lirra {
namespace {

enum class BoxMethod { ValueOf, ToString, Construct };
enum class Conversion { ToString, ToNumber, ToBoolean, ToObject, ToRadixText };

constexpr int kDecimalRadix = 10;

// Any radix but ten shows the number as a 32-bit integer; one out of range counts as ten.
std::string RadixText(double number, int32_t radix) {
  const bool decimal = radix == kDecimalRadix || radix < Number::kMinRadix || radix > Number::kMaxRadix;
  return decimal ? Number::ToText(number) : Number::IntToText(Number::DoubleToInt32(number), radix);
}

void ConstructBox(NativeCall& call, NativeKind kind, ScriptValue value) {
  call.Return(value);
  ScriptObject* self = call.constructing ? call.This() : nullptr;
  if (!self) return;
  self->SetPrimitive(kind, value);
  call.ReportConstructed(*self);
}

// Undefined unless "this" is of the kind.
ScriptValue BoxedValue(const NativeCall& call, NativeKind kind) {
  const ScriptObject* self = call.This();
  return self && self->Is(kind) ? self->Primitive() : ScriptValue::Undefined();
}

}  // namespace

void NativeNumber(NativeCall& call) {
  const auto method = call.Method<BoxMethod>();
  if (method == BoxMethod::Construct) {
    return ConstructBox(call, NativeKind::Number, call.player.NumberToValue(call.NumberOr(0, 0)));
  }
  const ScriptValue value = BoxedValue(call, NativeKind::Number);
  if (!value.IsNumber()) return;
  if (method == BoxMethod::ValueOf) call.Return(value);
  if (method == BoxMethod::ToString) {
    call.Return(RadixText(value.AsNumber(), TruncateToInt32(call.NumberOr(0, kDecimalRadix))));
  }
}

void NativeBoolean(NativeCall& call) {
  const auto method = call.Method<BoxMethod>();
  if (method == BoxMethod::Construct) {
    if (call.constructing || call.Has(0))
      ConstructBox(call, NativeKind::Boolean, ScriptValue::FromBool(call.Bool(0)));
    return;
  }
  const ScriptValue value = BoxedValue(call, NativeKind::Boolean);
  if (!value.IsBoolean()) return;
  if (method == BoxMethod::ValueOf) call.Return(value);
  if (method == BoxMethod::ToString) call.Return(std::string_view(value.AsBool() ? "true" : "false"));
}

void NativeConversions(NativeCall& call) {
  const auto conversion = call.Method<Conversion>();
  if (conversion != Conversion::ToRadixText && call.Count() != 1) return;
  switch (conversion) {
    case Conversion::ToString: return call.Return(call.Text(0));
    case Conversion::ToNumber: return call.Return(call.Number(0));
    case Conversion::ToBoolean: return call.Return(call.Bool(0));
    case Conversion::ToObject: return call.Return(call.player.BoxPrimitive(call.Arg(0)));
    case Conversion::ToRadixText: {
      const int32_t radix = call.IntOr(0, kDecimalRadix);
      return call.Return(RadixText(call.thisValue.ToNumber(call.player), radix));
    }
  }
}

}  // namespace lirra
