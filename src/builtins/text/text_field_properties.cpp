#include "builtins/text/text_field_properties.h"

#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "builtins/native_dispatch.h"
#include "foundation/text/c_str.h"
#include "player/display/display.h"
#include "player/player.h"
#include "script/objects/native_call.h"
#include "text/text_field.h"

namespace lirra::FieldProperties {
namespace {

// In the order of AutoSize.
constexpr std::string_view kAutoSizeNames[] = {"none", "left", "center", "right"};

// Null unless the property is a plain switch.
bool* SwitchOf(TextFieldOptions& options, FieldProperty property) {
  switch (property) {
    case FieldProperty::EmbedFonts: return &options.embeddedFonts;
    case FieldProperty::Html: return &options.html;
    case FieldProperty::Border: return &options.border;
    case FieldProperty::Background: return &options.background;
    case FieldProperty::WordWrap: return &options.wordWrap;
    case FieldProperty::Password: return &options.password;
    case FieldProperty::Multiline: return &options.multiline;
    case FieldProperty::Selectable: return &options.selectable;
    case FieldProperty::CondenseWhite: return &options.condenseWhite;
    case FieldProperty::MouseWheelEnabled: return &options.mouseWheelEnabled;
    default: return nullptr;
  }
}

// A field notices new options and scales only when it is asked to.
TextField& LaidOut(TextField& field) {
  field.UpdateTransform();
  return field;
}

int32_t TextSizeInPixels(TextField& field, bool vertical) {
  LaidOut(field).SyncVariable();
  TextLayout& layout = field.Layout();
  const Point size = vertical ? Point{0, layout.TextHeight()} : Point{layout.MaxLineWidth(), 0};
  return field.LengthInTwips(size) / kTwipsPerPixel;
}

ScriptValue Read(Player& player, TextField& field, FieldProperty property) {
  const auto value = [&](const auto& native) { return MakeValue(player, native); };
  const auto text = [&](std::string_view bytes) {
    return ScriptValue::FromCString(player.gc, bytes, field.ContentVersion());
  };
  const ScriptValue null = ScriptValue::Null();
  TextFieldOptions& options = field.options;
  if (const bool* isOn = SwitchOf(options, property)) return value(*isOn);
  switch (property) {
    case FieldProperty::Scroll: return value(field.ScrollLine() + 1);
    case FieldProperty::MaxScroll: return value(LaidOut(field).MaxScrollLine() + 1);
    case FieldProperty::BottomScroll:
      LaidOut(field);
      return value(field.ScrollLine() + field.VisibleLineCount());
    case FieldProperty::HScroll: return value(field.HScroll());
    case FieldProperty::MaxHScroll: return value(LaidOut(field).Layout().MaxHScroll());
    case FieldProperty::BorderColor: return value(options.borderColor.ToRgb());
    case FieldProperty::BackgroundColor: return value(options.backgroundColor.ToRgb());
    case FieldProperty::TextColor: return value(field.newFormat.color.ToRgb());
    case FieldProperty::AutoSize: return text(kAutoSizeNames[static_cast<int>(field.GetAutoSize())]);
    case FieldProperty::Text: return text(field.GetPlainText({0, field.Length()}, "\r"));
    case FieldProperty::HtmlText: return text(field.GetText());
    case FieldProperty::Type: return text(options.readOnly ? "dynamic" : "input");
    case FieldProperty::Variable: return field.VariableName().empty() ? null : text(field.VariableName());
    case FieldProperty::MaxChars: return options.maxChars == 0 ? null : value(options.maxChars);
    case FieldProperty::Restrict: return field.Restrict() ? text(*field.Restrict()) : null;
    case FieldProperty::Length: return value(field.Length());
    case FieldProperty::TextWidth: return value(TextSizeInPixels(field, false));
    case FieldProperty::TextHeight: return value(TextSizeInPixels(field, true));
    case FieldProperty::StyleSheet: return field.StyleSheetValue();
    default: return ScriptValue::Undefined();
  }
}

AutoSize AutoSizeArgument(const NativeCall& call) {
  if (call.Arg(0).IsBoolean()) return call.Bool(0) ? AutoSize::Left : AutoSize::None;
  const std::string name = call.Text(0);
  for (size_t kind = 0; kind < std::size(kAutoSizeNames); ++kind) {
    if (CStr::EqualsNoCase(name, kAutoSizeNames[kind])) return static_cast<AutoSize>(kind);
  }
  return AutoSize::None;
}

void SetType(TextFieldOptions& options, std::string_view name) {
  if (CStr::EqualsNoCase(name, "dynamic")) options.readOnly = true;
  if (CStr::EqualsNoCase(name, "input")) options.readOnly = false;
}

// False for a property that cannot be set. A field that scripts can reach always holds UTF-8.
bool Write(const NativeCall& call, TextField& field, FieldProperty property, int32_t number) {
  const ScriptValue value = call.Arg(0);
  const bool isNone = value.IsNullOrUndefined();
  const auto text = [&] { return std::string(call.String(0)->Utf8()); };
  TextFieldOptions& options = field.options;
  if (bool* isOn = SwitchOf(options, property)) {
    *isOn = call.Bool(0);
    if (!options.embeddedFonts) call.player.display->editTextUsesDeviceFonts = true;
    return true;
  }
  switch (property) {
    case FieldProperty::Scroll: LaidOut(field).SetScrollLine(number - 1); break;
    case FieldProperty::HScroll:
      options.hscrollSetByScript = true;
      LaidOut(field).SetHScroll(number);
      break;
    case FieldProperty::BorderColor: options.borderColor = Rgba8::FromRgb(number); break;
    case FieldProperty::BackgroundColor: options.backgroundColor = Rgba8::FromRgb(number); break;
    case FieldProperty::TextColor: field.SetTextColor(Rgba8::FromRgb(number)); break;
    case FieldProperty::TabIndex:
      field.GetDisplayObject()->SetTabIndex(isNone ? DisplayObjectExt::kNoTabIndex : number);
      break;
    case FieldProperty::AutoSize: field.SetAutoSize(AutoSizeArgument(call)); break;
    case FieldProperty::Text:
      field.SetText(text(), false);
      field.PushVariable();
      break;
    case FieldProperty::HtmlText: field.SetText(text(), true); break;
    case FieldProperty::Type: SetType(options, text()); break;
    case FieldProperty::Variable: field.SetVariableName(isNone ? "" : text()); break;
    case FieldProperty::MaxChars: options.maxChars = isNone ? 0 : number; break;
    case FieldProperty::Restrict: field.SetRestrict(isNone ? std::nullopt : std::optional(text())); break;
    case FieldProperty::StyleSheet:
      field.SetStyleSheet(value.ObjectOrNull() ? value : ScriptValue::Undefined());
      break;
    default: return false;
  }
  return true;
}

}  // namespace

void AddAccessors(ScriptObject& object) {
  object.AddNativeAccessors({"scroll",
                             "maxscroll",
                             "borderColor",
                             "backgroundColor",
                             "textColor",
                             "tabIndex",
                             "autoSize",
                             "text",
                             "type",
                             "htmlText",
                             "variable",
                             "hscroll",
                             "maxhscroll",
                             "maxChars",
                             "embedFonts",
                             "html",
                             "border",
                             "background",
                             "wordWrap",
                             "password",
                             "multiline",
                             "selectable",
                             "length",
                             "bottomScroll",
                             "textWidth",
                             "textHeight",
                             "restrict",
                             "condenseWhite",
                             "mouseWheelEnabled",
                             "styleSheet"},
                            NativeTextField, GetterOf(FieldProperty::Scroll));
}

void CallAccessor(NativeCall& call, TextField& field, int32_t number) {
  const int accessor = call.methodIndex - GetterOf(FieldProperty::Scroll);
  if (accessor < 0) return;
  const auto property = static_cast<FieldProperty>(accessor / 2);
  if (call.methodIndex == GetterOf(FieldProperty::TabIndex)) {
    field.GetDisplayObject()->GetTabIndex(call);
  } else if (accessor % 2 == 0) {
    call.Return(Read(call.player, field, property));
  } else if (call.Has(0) && Write(call, field, property, number)) {
    field.MarkChanged();
  }
}

}  // namespace lirra::FieldProperties
