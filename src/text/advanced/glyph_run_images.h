// Gives the glyphs of one glyph-run fill their images when the rasterizer asks for them. The fill owns it.
#pragma once

#include <cstddef>
#include <vector>

#include "foundation/geometry/rect.h"
#include "render/raster/glyph_run_list.h"
#include "text/advanced/text_render_state.h"

namespace lirra {

class RasterFill;

class GlyphRunImages final : public GlyphImageSource {
 public:
  // The area is what the fill covers, in pixels.
  GlyphRunImages(TextRenderState& state, RasterFill& fill, const Rect& area)
      : state_(state), fill_(fill), area_(area) {}

  void Add(GlyphRecipe recipe, Pixel color, GlyphCutoffs cutoffs);
  void RenderGlyphImage(GlyphRun& run, GlyphCutoffs cutoffs) override;

 private:
  TextRenderState& state_;
  RasterFill& fill_;
  const Rect area_;
  std::vector<GlyphRecipe> recipes_;
  size_t renderedBytes_ = 0;
};

}  // namespace lirra
