// What the advanced renderer keeps for all players of a process: the distance fields of glyphs, which are
// slow to build, and the images made from them. Players run on one thread at a time, so there is no lock.
#pragma once

#include <memory>

#include "render/raster/glyph_run_list.h"
#include "text/advanced/font_glyph.h"
#include "text/glyphs/distance_field_glyph.h"
#include "text/glyphs/glyph_cache.h"
#include "text/glyphs/glyph_placement.h"

namespace lirra {

struct FieldDetail {
  int usualLevel;
  bool needsFinest;
};

// All that it takes to make the image of a placed glyph.
struct GlyphRecipe {
  FontGlyph glyph;
  FieldDetail detail;
  GlyphRenderParameters parameters;
  GlyphPlacement placement;
};

class TextRenderState {
 public:
  static constexpr size_t kFieldBudget = 3 << 20;
  static constexpr size_t kImageBudget = 10480000;

  using FieldCache = GlyphCache<DistanceFieldGlyph, 5>;
  using ImageCache = GlyphCache<GlyphCoverage, 12>;

  // Null for a glyph without an outline.
  std::shared_ptr<const DistanceFieldGlyph> FindOrBuildField(const FontGlyph& glyph, FieldDetail detail);
  // Both may give null. Rotated glyphs are seldom drawn twice alike, so their images are not kept.
  std::shared_ptr<const GlyphCoverage> FindImage(const GlyphRecipe& recipe, GlyphCutoffs cutoffs);
  std::shared_ptr<const GlyphCoverage> RenderImage(const GlyphRecipe& recipe, GlyphCutoffs cutoffs);
  void ClearCaches();

  const FieldCache& Fields() const { return fields_; }
  const ImageCache& Images() const { return images_; }

 private:
  FieldCache fields_{kFieldBudget};
  ImageCache images_{kImageBudget};
};

}  // namespace lirra
