#include "text/advanced/text_render_state.h"

#include "foundation/geometry/fixed.h"
#include "foundation/numbers/int_conversion.h"
#include "text/glyphs/glyph_image.h"

namespace lirra {
namespace {

TextRenderState::ImageCache::Key ImageKeyOf(const GlyphRecipe& recipe, GlyphCutoffs cutoffs) {
  const auto word = [](double value) { return static_cast<uint32_t>(RoundToInt32(value * Fixed::kOne)); };
  const auto fraction = [&](double value) { return word(value - std::floor(value)); };
  const FontGlyph::Identity glyph = recipe.glyph.Identify();
  const GlyphRenderParameters& how = recipe.parameters;
  return {glyph[0],
          glyph[1],
          glyph[2],
          glyph[3],
          fraction(how.position.x),
          fraction(how.position.y),
          word(how.size),
          word(how.scale.x),
          word(how.scale.y),
          uint32_t{how.subPixel} << 8 | static_cast<uint32_t>(how.gridFit),
          word(cutoffs.inside),
          word(cutoffs.outside)};
}

}  // namespace

// A glyph keeps one field: the finest also serves small sizes.
std::shared_ptr<const DistanceFieldGlyph> TextRenderState::FindOrBuildField(const FontGlyph& glyph,
                                                                            FieldDetail detail) {
  const FontGlyph::Identity id = glyph.Identify();
  const auto keyFor = [&id](int level) {
    return FieldCache::Key{id[0], id[1], id[2], id[3], static_cast<uint32_t>(level)};
  };
  const int level = detail.needsFinest ? DistanceFieldGlyph::kFinestLevel : detail.usualLevel;
  if (auto field = fields_.Find(keyFor(level))) return field;
  if (detail.needsFinest) {
    fields_.Remove(keyFor(detail.usualLevel));
  } else if (auto finest = fields_.Find(keyFor(DistanceFieldGlyph::kFinestLevel))) {
    return finest;
  }
  auto field = DistanceFieldGlyph::Build(glyph.ExtractOutline(), level);
  if (field) fields_.Insert(keyFor(level), field, field->ByteSize());
  return field;
}

std::shared_ptr<const GlyphCoverage> TextRenderState::FindImage(const GlyphRecipe& recipe,
                                                                GlyphCutoffs cutoffs) {
  return recipe.parameters.rotation == 0 ? images_.Find(ImageKeyOf(recipe, cutoffs)) : nullptr;
}

std::shared_ptr<const GlyphCoverage> TextRenderState::RenderImage(const GlyphRecipe& recipe,
                                                                  GlyphCutoffs cutoffs) {
  const size_t bytes = GlyphImage::ByteSize(recipe.placement);
  const auto field = bytes <= kImageBudget ? FindOrBuildField(recipe.glyph, recipe.detail) : nullptr;
  if (!field) return nullptr;
  auto image =
      std::make_shared<const GlyphCoverage>(GlyphImage::Rasterize(*field, recipe.placement, cutoffs));
  if (recipe.parameters.rotation == 0)
    images_.Insert(ImageKeyOf(recipe, cutoffs), image, sizeof *image + bytes);
  return image;
}

void TextRenderState::ClearCaches() {
  fields_.Clear();
  images_.Clear();
}

}  // namespace lirra
