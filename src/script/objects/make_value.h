// Script values from native ones, for the code that is running. These overloads are what NativeCall::Return
// and ScriptObject::Set accept. Null pointers and empty optionals give undefined.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "foundation/values/script_value.h"

namespace lirra {

class Timeline;

inline ScriptValue MakeValue(Player&, ScriptValue value) { return value; }
inline ScriptValue MakeValue(Player&, std::nullptr_t) { return ScriptValue::Null(); }
inline ScriptValue MakeValue(Player&, ScriptString* string) { return ScriptValue::FromString(string); }
ScriptValue MakeValue(Player& player, double number);
// Text in the encoding of the content version in force.
ScriptValue MakeValue(Player& player, std::string_view text);
ScriptValue MakeValue(Player& player, std::u16string_view text);
// Undefined if the running code may not touch the object.
ScriptValue MakeValue(Player& player, ScriptObject* object);
// Any clip may be referred to; what is done with the reference is checked.
ScriptValue MakeValue(Player& player, Timeline* clip);

template <std::integral Integer>
ScriptValue MakeValue(Player& player, Integer number) {
  if constexpr (std::same_as<Integer, bool>) {
    return ScriptValue::FromBool(number);
  } else {
    const auto wide = static_cast<int64_t>(number);
    return ScriptValue::FitsInt(wide) ? ScriptValue::FromSmallInt(static_cast<int32_t>(wide))
                                      : MakeValue(player, static_cast<double>(number));
  }
}

template <typename T>
ScriptValue MakeValue(Player& player, const std::optional<T>& value) {
  return value ? MakeValue(player, *value) : ScriptValue::Undefined();
}

}  // namespace lirra
