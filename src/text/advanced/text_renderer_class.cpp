// The script class lirra.text.TextRenderer. What it sets is kept by the movie in level 0.

#include <algorithm>
#include <array>

#include "builtins/native_dispatch.h"
#include "foundation/numbers/int_conversion.h"
#include "player/movie/movie.h"
#include "player/player.h"
#include "player/settings/platform_settings.h"
#include "render/display_object.h"
#include "script/objects/native_call.h"
#include "text/advanced/text_render_state.h"
#include "text/glyphs/antialias_table.h"
#include "text/text_render.h"

namespace lirra {
namespace {

enum class TextRendererMethod { Construct, SetAntialiasingTable, GetMode, SetMode, GetMaxLevel, SetMaxLevel };

using RendererMode = TextRendererChoice::Mode;

void RedrawTextsOf(const Movie& movie) {
  if (DisplayObject* object = movie.displayObject) object->Invalidate();
}

AntialiasStyle AntialiasStyleNamed(std::string_view name) {
  constexpr std::array<std::string_view, 4> kNames{"normal", "bold", "italic", "bolditalic"};
  const auto found = std::ranges::find(kNames, name);
  return found == kNames.end() ? AntialiasStyle::Normal : static_cast<AntialiasStyle>(found - kNames.begin());
}

std::vector<AntialiasRow> ReadAntialiasRows(Player& player, ScriptObject& array, TextShade shade) {
  std::vector<AntialiasRow> rows;
  const int32_t length = player.GetMemberByName(array, "length").value.ToInt32(player);
  for (int32_t i = 0; i < length && player.ContinueNativeLoop(); ++i) {
    ScriptObject* element = array.GetIndexed(i).ObjectOrNull();
    if (!element) continue;
    const auto read = [&](std::string_view name, float& number) {
      const ScriptValue value = player.GetMemberByName(*element, name).value;
      if (value.IsNumber()) number = static_cast<float>(value.AsNumber());
    };
    AntialiasRow row{.shade = shade};
    read("fontSize", row.size);
    read("insideCutoff", row.cutoffs.inside);
    read("outsideCutoff", row.cutoffs.outside);
    rows.push_back(row);
  }
  return rows;
}

void SetAntialiasingTable(NativeCall& call) {
  ScriptObject* array = call.Arg(3).ObjectOrNull();
  if (!array || !call.Arg(0).IsString() || !call.Arg(1).IsString() || !call.Arg(2).IsString()) return;
  const std::string fontName = call.Arg(0).ToUtf8();
  const AntialiasStyle style = AntialiasStyleNamed(call.Arg(1).ToUtf8());
  const TextShade shade = call.Arg(2).Chars() == u"light" ? TextShade::Light : TextShade::Dark;
  std::vector<AntialiasRow> rows = ReadAntialiasRows(call.player, *array, shade);

  Movie* movie = call.player.rootMovie;
  if (!movie) return;
  AntialiasTableList& tables = movie->textRenderer.tables;
  std::shared_ptr<AntialiasTable> table = FindAntialiasTable(tables, fontName, style);
  if (!table) table = tables.emplace_back(std::make_shared<AntialiasTable>(AntialiasTable{fontName, style}));
  table->rows = std::move(rows);
  RedrawTextsOf(*movie);
}

std::string_view NameOfRendererMode(RendererMode mode) {
  return mode == RendererMode::On ? "on" : mode == RendererMode::Off ? "off" : "default";
}

void SetRendererMode(NativeCall& call) {
  const std::string name = call.Text(0);
  const DisplayObject* caller = call.clip ? static_cast<DisplayObject*>(call.clip->displayObject) : nullptr;
  Movie* movie = caller ? TextRender::LevelMovieOf(*caller) : call.player.rootMovie;
  if (movie)
    movie->textRenderer.mode = name == "on"        ? RendererMode::On
                               : name == "default" ? RendererMode::NotSet
                                                   : RendererMode::Off;
}

void SetMaxFieldLevel(NativeCall& call) {
  constexpr std::array kOfferedLevels{3, 4, DistanceFieldGlyph::kFinestLevel};
  const int level = TruncateToInt32(call.Number(0));
  Movie* movie = call.player.rootMovie;
  if (!movie || level == movie->textRenderer.maxLevel || std::ranges::count(kOfferedLevels, level) == 0)
    return;
  movie->textRenderer.maxLevel = level;
  call.player.settings.TextState().ClearCaches();
  RedrawTextsOf(*movie);
}

}  // namespace

void NativeTextRenderer(NativeCall& call) {
  const Movie* root = call.player.rootMovie;
  if (!root) return;
  switch (call.Method<TextRendererMethod>()) {
    case TextRendererMethod::Construct: call.thisValue = ScriptValue::Undefined(); [[fallthrough]];
    case TextRendererMethod::SetAntialiasingTable: return SetAntialiasingTable(call);
    case TextRendererMethod::GetMode: return call.Return(NameOfRendererMode(root->textRenderer.mode));
    case TextRendererMethod::SetMode: return SetRendererMode(call);
    case TextRendererMethod::GetMaxLevel: return call.Return(root->textRenderer.maxLevel);
    case TextRendererMethod::SetMaxLevel: return SetMaxFieldLevel(call);
  }
}

}  // namespace lirra
