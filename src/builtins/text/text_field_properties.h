// The properties that text fields have in every content version. Each has a getter and then a setter among
// the methods of the class.
#pragma once

#include <cstdint>

namespace lirra {

class ScriptObject;
class TextField;
struct NativeCall;

enum class FieldProperty {
  Scroll,
  MaxScroll,
  BorderColor,
  BackgroundColor,
  TextColor,
  TabIndex,
  AutoSize,
  Text,
  Type,
  HtmlText,
  Variable,
  HScroll,
  MaxHScroll,
  MaxChars,
  EmbedFonts,
  Html,
  Border,
  Background,
  WordWrap,
  Password,
  Multiline,
  Selectable,
  Length,
  BottomScroll,
  TextWidth,
  TextHeight,
  Restrict,
  CondenseWhite,
  MouseWheelEnabled,
  StyleSheet,
};

namespace FieldProperties {

constexpr int GetterOf(FieldProperty property) { return 1 + 2 * static_cast<int>(property); }
constexpr int SetterOf(FieldProperty property) { return GetterOf(property) + 1; }

void AddAccessors(ScriptObject& object);
// Does nothing unless the call is for an accessor. `number` is its argument, converted already.
void CallAccessor(NativeCall& call, TextField& field, int32_t number);

}  // namespace FieldProperties
}  // namespace lirra
