// The native half of TextField.StyleSheet: reading CSS, and restyling the fields that use a sheet. The styles
// themselves are kept by the class script.
#include <optional>
#include <string>
#include <vector>

#include "builtins/native_dispatch.h"
#include "builtins/text/css_reader.h"
#include "player/display/display.h"
#include "player/player.h"
#include "render/weak_display_object.h"
#include "script/objects/native_call.h"
#include "text/text_field.h"

namespace lirra {
namespace {

enum class SheetMethod { Construct, Update = 100, ParseCss, ParseFontFamily, ParseColor };

constexpr int kFirstSheetVersion = 7;

void ConstructStyleSheet(const NativeCall& call) {
  ScriptObject* object = call.This();
  if (!object || !call.constructing) return;
  object->SetKind(NativeKind::StyleSheet);
  call.ReportConstructed(*object);
}

bool UsesSheet(const DisplayObject* object, const ScriptObject& sheet) {
  return object && object->EditText() && object->EditText()->StyleSheetValue().ObjectOrNull() == &sheet;
}

void CollectSheetUsers(DisplayObject& object, const ScriptObject& sheet,
                       std::vector<WeakDisplayObject>& users) {
  for (DisplayObject* child = object.FirstChild(); child; child = child->NextSibling()) {
    CollectSheetUsers(*child, sheet, users);
  }
  if (UsesSheet(&object, sheet)) users.emplace_back(&object);
}

// Restyling may run scripts and replaces inline images, so the tree is walked beforehand.
void RestyleSheetUsers(const NativeCall& call) {
  const ScriptObject* sheet = call.This();
  if (!sheet) return;
  std::vector<WeakDisplayObject> users;
  CollectSheetUsers(*call.player.display->root, *sheet, users);
  for (const WeakDisplayObject& user : users) {
    if (!UsesSheet(user.Get(), *sheet)) continue;
    TextField& field = *user.Get()->EditText();
    field.ReapplyStyleSheet();
    field.MarkChanged();
  }
}

ScriptValue SheetString(Player& player, std::string_view text) {
  return ScriptValue::FromCString(player.gc, text, kFirstSheetVersion);
}

ScriptValue ParseStyles(const NativeCall& call) {
  Player& player = call.player;
  const std::string text = call.Text(0);
  const std::optional<std::vector<Css::Rule>> rules = Css::ReadRules(text, call.Version());
  if (!rules) return ScriptValue::Null();
  ScriptObject* styles = player.NewObjectOfClass("Object");
  for (const Css::Rule& rule : *rules) {
    for (const std::string_view selector : rule.selectors) {
      ScriptObject* style = player.NewObjectOfClass("Object");
      styles->Set(selector, style);
      for (const Css::Declaration& declaration : rule.declarations) {
        style->Set(declaration.name, SheetString(player, declaration.value));
      }
    }
  }
  return MakeValue(player, styles);
}

ScriptValue ParseFontFamily(const NativeCall& call) {
  return SheetString(call.player, Css::ReadFontFamilies(call.Text(0)));
}

ScriptValue ParseColor(const NativeCall& call) {
  const std::optional<int32_t> color = Css::ReadColor(call.Text(0));
  return color ? MakeValue(call.player, *color) : ScriptValue::Null();
}

}  // namespace

void NativeStyleSheet(NativeCall& call) {
  const auto parseWith = [&](auto parse) { call.Return(call.Has(0) ? parse(call) : ScriptValue::Null()); };
  switch (call.Method<SheetMethod>()) {
    case SheetMethod::Construct: return ConstructStyleSheet(call);
    case SheetMethod::Update: return RestyleSheetUsers(call);
    case SheetMethod::ParseCss: return parseWith(ParseStyles);
    case SheetMethod::ParseFontFamily: return parseWith(ParseFontFamily);
    case SheetMethod::ParseColor: return parseWith(ParseColor);
  }
}

}  // namespace lirra
