// How soft and how heavy the glyphs of one font are drawn at each size. Light text on a dark ground looks
// bolder than dark text on a light one, so each has rows of its own.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "render/raster/glyph_run_list.h"

namespace lirra {

enum class AntialiasStyle : uint8_t { Normal, Bold, Italic, BoldItalic };
enum class TextShade : bool { Dark, Light };

TextShade ShadeOf(Pixel color);

struct AntialiasRow {
  float size = 16;  // In pixels.
  TextShade shade = TextShade::Dark;
  GlyphCutoffs cutoffs{0.5f, -0.56f};
};

// Positive sharpness narrows the band between the cutoffs, and positive thickness moves it outward.
GlyphCutoffs AdjustCutoffs(GlyphCutoffs cutoffs, float size, float thickness, float sharpness);

struct AntialiasTable {
  // Between the rows around the size; beyond them, those of the nearest row. Nothing without a row of
  // this shade.
  std::optional<GlyphCutoffs> Interpolate(float size, TextShade shade) const;

  std::string fontName;
  AntialiasStyle style = AntialiasStyle::Normal;
  std::vector<AntialiasRow> rows{};
};

// Fonts remember their tables, and may outlive the list.
using AntialiasTableList = std::vector<std::shared_ptr<AntialiasTable>>;

// A bold italic table also stands in for bold and for italic. Null when there is none.
std::shared_ptr<AntialiasTable> FindAntialiasTable(const AntialiasTableList& list, std::string_view fontName,
                                                   AntialiasStyle style);

const AntialiasTableList& BuiltInAntialiasTables();

}  // namespace lirra
