#include "text/glyphs/antialias_table.h"

#include <algorithm>

namespace lirra {

TextShade ShadeOf(Pixel color) {
  constexpr double kLightAbove = 200;
  const double luminance = 0.3 * RedOf(color) + 0.59 * GreenOf(color) + 0.11 * BlueOf(color);
  return luminance > kLightAbove ? TextShade::Light : TextShade::Dark;
}

GlyphCutoffs AdjustCutoffs(GlyphCutoffs cutoffs, float size, float thickness, float sharpness) {
  constexpr float kEmsPerStep = 0.0001f;
  constexpr float kMaxSharpness = 0.04f;
  constexpr float kMaxThickness = 0.02f;
  const float sharp = std::clamp(sharpness * kEmsPerStep, -kMaxSharpness, kMaxSharpness);
  const float thick = std::clamp(thickness * kEmsPerStep, -kMaxThickness, kMaxThickness);
  return {cutoffs.inside + size * (-0.5f * sharp - thick), cutoffs.outside + size * (0.5f * sharp - thick)};
}

std::optional<GlyphCutoffs> AntialiasTable::Interpolate(float size, TextShade shade) const {
  const AntialiasRow* lower = nullptr;
  const AntialiasRow* upper = nullptr;
  for (const AntialiasRow& row : rows) {
    if (row.shade != shade) continue;
    if (row.size <= size && (!lower || row.size >= lower->size)) lower = &row;
    if (row.size > size && (!upper || row.size < upper->size)) upper = &row;
  }
  if (!lower && !upper) return std::nullopt;
  if (!lower || !upper) return (lower ? lower : upper)->cutoffs;
  const float t = (size - lower->size) / (upper->size - lower->size);
  const auto between = [t](float from, float to) { return from + t * (to - from); };
  return GlyphCutoffs{between(lower->cutoffs.inside, upper->cutoffs.inside),
                      between(lower->cutoffs.outside, upper->cutoffs.outside)};
}

std::shared_ptr<AntialiasTable> FindAntialiasTable(const AntialiasTableList& list, std::string_view fontName,
                                                   AntialiasStyle style) {
  std::shared_ptr<AntialiasTable> standIn;
  for (const auto& table : list) {
    if (table->fontName != fontName) continue;
    if (table->style == style) return table;
    if (style != AntialiasStyle::Normal && table->style == AntialiasStyle::BoldItalic) standIn = table;
  }
  return standIn;
}

}  // namespace lirra
