#include "builtins/text/text_format_class.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "builtins/native_dispatch.h"
#include "builtins/text/text_measurement.h"
#include "foundation/numbers/int_conversion.h"
#include "player/player.h"
#include "script/objects/native_call.h"
#include "text/script_text_format.h"

namespace lirra {
namespace {

enum class FormatMethod { Construct, FirstAccessor, GetTextExtent = 43 };

// Each has a getter and then a setter.
enum class FormatProperty {
  Font,
  Size,
  Color,
  Url,
  Target,
  Bold,
  Italic,
  Underline,
  Align,
  LeftMargin,
  RightMargin,
  Indent,
  Leading,
  BlockIndent,
  TabStops,
  Bullet,
  Display,
  Kerning,
  LetterSpacing,
};

template <typename T>
void ReturnOrNull(NativeCall& call, const std::optional<T>& property) {
  property ? call.Return(*property) : call.Return(nullptr);
}

void ReturnOrNull(NativeCall& call, const GcPtr<ScriptString>& property) {
  property ? call.Return(property.Get()) : call.Return(nullptr);
}

void ReturnTabStops(NativeCall& call, const ScriptTextFormat& format) {
  if (!format.tabStops) return call.Return(nullptr);
  ScriptObject* array = call.player.NewArrayObject();
  for (const int32_t stop : *format.tabStops) array->ArrayPush(MakeValue(call.player, stop));
  call.Return(array);
}

std::string_view DisplayName(TextDisplay display) {
  return display == TextDisplay::Inline ? "inline" : display == TextDisplay::None ? "none" : "block";
}

TextDisplay DisplayNamed(std::string_view name) {
  return name == "inline" ? TextDisplay::Inline : name == "none" ? TextDisplay::None : TextDisplay::Block;
}

void GetFormatProperty(NativeCall& call, const ScriptTextFormat& format, FormatProperty property) {
  switch (property) {
    case FormatProperty::Font: return ReturnOrNull(call, format.font);
    case FormatProperty::Size: return ReturnOrNull(call, format.size);
    case FormatProperty::Color: return ReturnOrNull(call, format.color);
    case FormatProperty::Url: return ReturnOrNull(call, format.url);
    case FormatProperty::Target: return ReturnOrNull(call, format.target);
    case FormatProperty::Bold: return ReturnOrNull(call, format.bold);
    case FormatProperty::Italic: return ReturnOrNull(call, format.italic);
    case FormatProperty::Underline: return ReturnOrNull(call, format.underline);
    case FormatProperty::Align: return ReturnOrNull(call, format.AlignName());
    case FormatProperty::LeftMargin: return ReturnOrNull(call, format.leftMargin);
    case FormatProperty::RightMargin: return ReturnOrNull(call, format.rightMargin);
    case FormatProperty::Indent: return ReturnOrNull(call, format.indent);
    case FormatProperty::Leading: return ReturnOrNull(call, format.leading);
    case FormatProperty::BlockIndent: return ReturnOrNull(call, format.blockIndent);
    case FormatProperty::TabStops: return ReturnTabStops(call, format);
    case FormatProperty::Bullet: return ReturnOrNull(call, format.bullet);
    case FormatProperty::Display: return call.Return(DisplayName(format.display));
    case FormatProperty::Kerning: return ReturnOrNull(call, format.kerning);
    case FormatProperty::LetterSpacing: return ReturnOrNull(call, format.letterSpacing);
  }
}

// Content before version 8 drops fractions.
int32_t ToWholeNumber(const NativeCall& call, ScriptValue value) {
  return call.Version() >= 8 ? RoundToInt32(value.ToNumber(call.player)) : value.ToInt32(call.player);
}

// An argument as the value of a property, which null and undefined leave unset.
class FormatArgument {
 public:
  FormatArgument(const NativeCall& call, int index) : call_(call), index_(index) {}

  bool IsSet() const { return !call_.Arg(index_).IsNullOrUndefined(); }
  ScriptString* String() const { return IsSet() ? call_.String(index_) : nullptr; }
  std::optional<bool> Bool() const { return IsSet() ? std::optional(call_.Bool(index_)) : std::nullopt; }
  std::optional<int32_t> Int() const { return IsSet() ? std::optional(call_.Int(index_)) : std::nullopt; }
  std::optional<double> Number() const {
    return IsSet() ? std::optional(call_.Number(index_)) : std::nullopt;
  }
  std::optional<int32_t> Whole() const {
    return IsSet() ? std::optional(ToWholeNumber(call_, call_.Arg(index_))) : std::nullopt;
  }
  std::optional<int32_t> Margin() const {
    return IsSet() ? std::optional(std::max(*Whole(), 0)) : std::nullopt;
  }
  // From version 8 it may be negative.
  std::optional<int32_t> Offset() const { return call_.Version() >= 8 ? Whole() : Margin(); }

 private:
  const NativeCall& call_;
  const int index_;
};

void SetTabStops(NativeCall& call, ScriptTextFormat& format) {
  // The length is the script's to choose, whatever elements there are.
  constexpr int32_t kMaxTabStops = 1 << 16;
  const ScriptObject* array = call.Object(0);
  if (!array) return format.tabStops.reset();
  std::vector<int32_t> stops(std::clamp(array->GetLength(), 0, kMaxTabStops));
  for (size_t i = 0; i < stops.size(); ++i)
    stops[i] = ToWholeNumber(call, array->GetIndexed(static_cast<int32_t>(i)));
  if (format.tabStops || !stops.empty()) format.tabStops = std::move(stops);
}

void SetFormatProperty(NativeCall& call, ScriptTextFormat& format, FormatProperty property) {
  const FormatArgument value(call, 0);
  switch (property) {
    case FormatProperty::Font: format.font = value.String(); break;
    case FormatProperty::Size: format.size = value.Whole(); break;
    case FormatProperty::Color: format.color = value.Int(); break;
    case FormatProperty::Url: format.url = value.String(); break;
    case FormatProperty::Target: format.target = value.String(); break;
    case FormatProperty::Bold: format.bold = value.Bool(); break;
    case FormatProperty::Italic: format.italic = value.Bool(); break;
    case FormatProperty::Underline: format.underline = value.Bool(); break;
    case FormatProperty::Align: format.SetAlign(call.Text(0)); break;
    case FormatProperty::LeftMargin: format.leftMargin = value.Margin(); break;
    case FormatProperty::RightMargin: format.rightMargin = value.Margin(); break;
    case FormatProperty::Indent: format.indent = value.Offset(); break;
    case FormatProperty::Leading: format.leading = value.Offset(); break;
    case FormatProperty::BlockIndent: format.blockIndent = value.Offset(); break;
    case FormatProperty::TabStops: SetTabStops(call, format); break;
    case FormatProperty::Bullet: format.bullet = value.Bool(); break;
    case FormatProperty::Display: format.display = DisplayNamed(call.Text(0)); break;
    case FormatProperty::Kerning: format.kerning = value.Bool(); break;
    case FormatProperty::LetterSpacing: format.letterSpacing = value.Number(); break;
  }
}

// Unlike the setters, it neither rounds nor limits.
void ConstructTextFormat(NativeCall& call) {
  ScriptObject* object = call.This();
  if (!object || !call.constructing) return;
  ScriptTextFormat& format = SetUpTextFormat(*object);
  int index = 0;
  const auto next = [&] { return FormatArgument(call, index++); };
  format.font = next().String();
  format.size = next().Int();
  format.color = next().Int();
  format.bold = next().Bool();
  format.italic = next().Bool();
  format.underline = next().Bool();
  format.url = next().String();
  format.target = next().String();
  if (const ScriptString* align = next().String()) format.SetAlign(align->Utf8());
  format.leftMargin = next().Int();
  format.rightMargin = next().Int();
  format.indent = next().Int();
  format.leading = next().Int();
  format.letterSpacing = next().Number();
  format.kerning = next().Bool();
  call.ReportConstructed(*object);
}

}  // namespace

ScriptTextFormat& SetUpTextFormat(ScriptObject& object) {
  constexpr int kFirst = static_cast<int>(FormatMethod::FirstAccessor);
  Player& player = object.GetPlayer();
  ScriptTextFormat& format = object.NewPeer<ScriptTextFormat>();
  const bool isFirstOfClass = object.AddNativeAccessors(
      {"font", "size", "color", "url", "target", "bold", "italic", "underline", "align", "leftMargin",
       "rightMargin", "indent", "leading", "blockIndent", "tabStops", "bullet", "display"},
      NativeTextFormat, kFirst);
  if (isFirstOfClass && player.CurrentContentVersion() >= 8) {
    int getter = kFirst + 2 * static_cast<int>(FormatProperty::Kerning);
    for (const std::string_view name : {"kerning", "letterSpacing"}) {
      object.GetPrototype()->DefineNativeAccessor(name, NativeTextFormat, getter, getter + 1);
      getter += 2;
    }
  }
  object.Set("getTextExtent",
             player.NewNativeFunction(NativeTextFormat, static_cast<int>(FormatMethod::GetTextExtent)));
  return format;
}

void NativeTextFormat(NativeCall& call) {
  if (call.Method<FormatMethod>() == FormatMethod::Construct) return ConstructTextFormat(call);
  auto* format = call.ThisPeer<ScriptTextFormat>();
  if (!format) return;
  if (call.Method<FormatMethod>() == FormatMethod::GetTextExtent) return GetTextExtent(call, *format);
  const int accessor = call.methodIndex - static_cast<int>(FormatMethod::FirstAccessor);
  if (accessor < 0) return;
  const auto property = static_cast<FormatProperty>(accessor / 2);
  if (accessor % 2 == 0) return GetFormatProperty(call, *format, property);
  if (call.Has(0)) SetFormatProperty(call, *format, property);
}

}  // namespace lirra
