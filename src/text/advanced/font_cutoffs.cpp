#include "text/advanced/font_cutoffs.h"

#include <algorithm>
#include <array>

#include "player/movie/font_character.h"
#include "player/movie/movie.h"
#include "text/text_render.h"

namespace lirra {
namespace {

AntialiasStyle AntialiasStyleOf(const FontFlags& flags) {
  if (flags.italic) return flags.bold ? AntialiasStyle::BoldItalic : AntialiasStyle::Italic;
  return flags.bold ? AntialiasStyle::Bold : AntialiasStyle::Normal;
}

// A font that no table names borrows that of a thin, a medium or a heavy one.
std::string_view LookAlikeFontOf(const FontCharacter& font) {
  constexpr std::array<std::string_view, 4> kByThickness{"Courier New", "Arial", "Arial Black", "default"};
  const size_t hint = font.flags.hasLayout && font.zones.empty() ? 0 : font.thicknessHint;
  return kByThickness[std::min(hint, kByThickness.size() - 1)];
}

std::shared_ptr<const AntialiasTable> FindTableForFont(const FontCharacter& font, const Movie* level) {
  for (const AntialiasStyle style : {AntialiasStyleOf(font.flags), AntialiasStyle::Normal}) {
    if (auto table = level ? FindAntialiasTable(level->textRenderer.tables, font.name, style) : nullptr)
      return table;
    if (auto table = FindAntialiasTable(BuiltInAntialiasTables(), font.name, style)) return table;
  }
  return FindAntialiasTable(BuiltInAntialiasTables(), LookAlikeFontOf(font), AntialiasStyle::Normal);
}

std::optional<GlyphCutoffs> CutoffsOfShade(const AntialiasTable& table, bool builtInOnly, float size,
                                           TextShade shade) {
  if (const auto own = builtInOnly ? std::nullopt : table.Interpolate(size, shade)) return own;
  const auto builtIn = FindAntialiasTable(BuiltInAntialiasTables(), table.fontName, table.style);
  return builtIn ? builtIn->Interpolate(size, shade) : std::nullopt;
}

}  // namespace

GlyphCutoffs FontCutoffs(FontCharacter& font, const DisplayObject& text, float size, TextShade shade) {
  if (!font.antialiasTable) font.antialiasTable = FindTableForFont(font, TextRender::LevelMovieOf(text));
  const bool builtInOnly = TextRender::IsRendererOverruled(text);
  std::optional<GlyphCutoffs> cutoffs = CutoffsOfShade(*font.antialiasTable, builtInOnly, size, shade);
  if (!cutoffs && shade == TextShade::Light)
    cutoffs = CutoffsOfShade(*font.antialiasTable, builtInOnly, size, TextShade::Dark);
  return cutoffs.value_or(AntialiasRow().cutoffs);
}

}  // namespace lirra
