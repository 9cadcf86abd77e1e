// TextField: the script class over the engine of that name. Converting an argument may remove the field,
// which is harmless to its engine; its display object is asked for afterwards.
#include <algorithm>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "builtins/clips/clip_creation.h"
#include "builtins/native_dispatch.h"
#include "builtins/text/text_field_properties.h"
#include "builtins/text/text_format_class.h"
#include "debugger/debugger_client.h"
#include "player/display/display.h"
#include "player/player.h"
#include "script/objects/native_call.h"
#include "text/fonts/font_library.h"
#include "text/script_text_format.h"
#include "text/text_field.h"
#include "text/text_render.h"
#include "text/text_render_settings.h"

namespace lirra {
namespace {

enum class FieldMethod {
  Construct,
  SetText = FieldProperties::SetterOf(FieldProperty::Text),
  SetHtmlText = FieldProperties::SetterOf(FieldProperty::HtmlText),
  ReplaceSel = 100,
  GetTextFormat,
  SetTextFormat,
  RemoveTextField,
  GetNewTextFormat,
  SetNewTextFormat,
  GetDepth,
  ReplaceText,
  CreateTextField = 200,
  GetFontList,
  GetGridFitType = 300,
  SetGridFitType,
  GetAntiAliasType,
  SetAntiAliasType,
  GetThickness,
  SetThickness,
  GetSharpness,
  SetSharpness,
  GetFilters,
  SetFilters,
};

// In the order of GridFit and of TextRendererKind.
constexpr std::string_view kGridFitNames[] = {"none", "pixel", "subpixel"};
constexpr std::string_view kAntiAliasNames[] = {"normal", "advanced"};

// A field listens to itself, which is how its own onChanged and onScroller are called.
void ConstructTextField(NativeCall& call) {
  ScriptObject* object = call.This();
  if (!object || !call.constructing) return;
  FieldProperties::AddAccessors(*object);
  object->SetKind(NativeKind::TextField);
  object->Set("_listeners", call.player.NewArrayOf({call.thisValue}),
              SlotFlags::DontEnum | SlotFlags::DontDelete);
  call.ReportConstructed(*object);
}

void ReturnFontList(NativeCall& call) {
  ScriptObject* list = call.player.NewArrayObject();
  for (const std::string& family : EnumerateFontFamilies(call.Version()))
    list->ArrayPush(MakeValue(call.player, family));
  call.Return(list);
}

void ReplaceSelection(const NativeCall& call, TextField& field) {
  if (!call.Has(0) || field.HasStyleSheet()) return;
  const std::string text(call.String(0)->Utf8());
  field.InsertText(text, TextSource::Program);
  field.MarkChanged();
}

void ReplaceRange(const NativeCall& call, TextField& field, int32_t begin) {
  if (!call.Has(2) || field.HasStyleSheet()) return;
  const int32_t end = call.Int(1);
  if (begin < 0 || end < begin) return;
  const std::string text(call.String(2)->Utf8());
  const int anchor = field.Anchor();
  const int caret = field.Caret();
  field.SetSelection(begin, end, true);
  field.InsertText(text, TextSource::Program);
  field.SetSelection(anchor, caret, true);
  field.MarkChanged();
}

// No index stands for the whole text, and one for a single character.
TextRange RangeArguments(const NativeCall& call, const TextField& field, int count, int32_t begin) {
  if (count == 0) return {0, field.Length()};
  return {begin, count == 1 ? begin + 1 : call.Int(1)};
}

void ReturnFieldFormat(NativeCall& call, const TextField& field, int32_t begin) {
  Player& player = call.player;
  ScriptObject* object = player.NewObjectOfClass("TextFormat");
  ScriptTextFormat& format = SetUpTextFormat(*object);
  if (call.Method<FieldMethod>() == FieldMethod::GetNewTextFormat) {
    format.FromNewTextFormat(field);
  } else {
    format.FromRange(field, RangeArguments(call, field, call.Count(), begin));
  }
  if (player.debugger->IsConnected()) player.debugger->SendObjectMembers(*object);
  call.Return(object);
}

// Given indexes, setNewTextFormat does the same as setTextFormat.
void ApplyFieldFormat(const NativeCall& call, TextField& field, int32_t begin) {
  if (!call.Has(0) || field.HasStyleSheet()) return;
  const int indexes = std::min(call.Count() - 1, 2);
  const TextRange range = RangeArguments(call, field, indexes, begin);
  const auto* format = call.PeerOf<ScriptTextFormat>(indexes);
  if (!format) return;
  if (indexes == 0 && call.Method<FieldMethod>() == FieldMethod::SetNewTextFormat)
    return format->ApplyToNewTextFormat(field);
  format->ApplyToRange(field, range);
  field.MarkChanged();
}

void RemoveField(DisplayObject& object) {
  if (object.depth >= kFirstScriptDepth && object.depth < kFirstReservedDepth)
    object.GetDisplay().RemoveObject(object);
}

std::string_view GridFitName(const TextRenderSettings& settings) {
  const auto code = static_cast<size_t>(settings.GridFitInForce());
  return kGridFitNames[code < std::size(kGridFitNames) ? code : 0];
}

// Fitted glyphs have other widths, so the lines must be broken anew.
template <typename Choice>
void ChooseRendering(const NativeCall& call, TextField& field, Choice TextRenderSettings::*setting,
                     std::span<const std::string_view> names) {
  if (!call.Has(0)) return;
  const auto found = std::find(names.begin(), names.end(), call.Text(0));
  DisplayObject* object = field.GetDisplayObject();
  if (found == names.end() || !object) return;
  const auto choice = static_cast<Choice>(found - names.begin());
  if (std::exchange(object->GetTextRenderSettings().*setting, choice) == choice) return;
  field.UpdateTransform();
  field.RelayoutAll();
  field.MarkChanged();
}

void TuneRendering(const NativeCall& call, TextField& field, float TextRenderSettings::*setting) {
  if (!call.Has(0)) return;
  const auto amount = static_cast<float>(call.Number(0));
  if (DisplayObject* object = field.GetDisplayObject()) object->GetTextRenderSettings().*setting = amount;
  field.MarkChanged();
}

// `number` is the first argument as an integer.
void CallFieldMethod(NativeCall& call, TextField& field, DisplayObject& object, int32_t number) {
  using enum FieldMethod;
  switch (call.Method<FieldMethod>()) {
    case ReplaceSel: return ReplaceSelection(call, field);
    case ReplaceText: return ReplaceRange(call, field, number);
    case GetTextFormat:
    case GetNewTextFormat: return ReturnFieldFormat(call, field, number);
    case SetTextFormat:
    case SetNewTextFormat: return ApplyFieldFormat(call, field, number);
    case RemoveTextField: return RemoveField(object);
    case GetDepth: return object.GetDepth(call);
    case GetGridFitType: return call.Return(GridFitName(object.GetTextRenderSettings()));
    case SetGridFitType: return ChooseRendering(call, field, &TextRenderSettings::gridFit, kGridFitNames);
    case GetAntiAliasType: return call.Return(kAntiAliasNames[TextRender::IsAdvanced(object)]);
    case SetAntiAliasType:
      return ChooseRendering(call, field, &TextRenderSettings::renderer, kAntiAliasNames);
    case GetThickness: return call.Return(double{object.GetTextRenderSettings().thickness});
    case SetThickness: return TuneRendering(call, field, &TextRenderSettings::thickness);
    case GetSharpness: return call.Return(double{object.GetTextRenderSettings().sharpness});
    case SetSharpness: return TuneRendering(call, field, &TextRenderSettings::sharpness);
    case GetFilters: return object.GetFilters(call);
    case SetFilters: return object.SetFilters(call);
    default: return FieldProperties::CallAccessor(call, field, number);
  }
}

TextField* ThisField(const NativeCall& call) {
  const ScriptObject* object = call.This();
  const DisplayObject* placed =
      object && object->Is(NativeKind::TextField) ? object->GetDisplayObject() : nullptr;
  return placed ? placed->EditText() : nullptr;
}

}  // namespace

void NativeTextField(NativeCall& call) {
  const auto method = call.Method<FieldMethod>();
  if (method == FieldMethod::Construct) return ConstructTextField(call);
  if (method == FieldMethod::CreateTextField) return ClipCreation::CreateTextField(call);
  if (method == FieldMethod::GetFontList) return ReturnFontList(call);
  TextField* field = ThisField(call);
  if (!field) return;

  // What the running script has stored in the field's variable must show first.
  if (!field->VariablePath().empty())
    call.player.RemoveNamedEntry(call.player.InternInScope(field->VariablePath()));
  const bool takesText = method == FieldMethod::SetText || method == FieldMethod::SetHtmlText;
  const int32_t number = takesText ? 0 : call.IntOr(0, 0);
  if (DisplayObject* object = field->GetDisplayObject()) CallFieldMethod(call, *field, *object, number);
}

}  // namespace lirra
