#include "text/advanced/glyph_run_images.h"

#include "foundation/pixels/dib_bitmap.h"
#include "render/raster/raster_context.h"
#include "render/raster/raster_fill.h"

namespace lirra {
namespace {

// A fill holds on to its images whatever the cache does. Only glyphs piled upon one another come near this.
constexpr size_t kMaxImageBytesPerFill = 64 << 20;

}  // namespace

void GlyphRunImages::Add(GlyphRecipe recipe, Pixel color, GlyphCutoffs cutoffs) {
  const GlyphPlacement& at = recipe.placement;
  const Rect box{at.left, at.left + at.width, -(at.bottom + at.height), -at.bottom};
  if (!Rect::Intersects(area_, box)) return;
  const GlyphRun run{static_cast<int16_t>(box.xmin),
                     static_cast<int16_t>(box.xmax),
                     static_cast<int16_t>(box.ymin),
                     static_cast<int16_t>(box.ymax),
                     color,
                     static_cast<uint32_t>(recipes_.size()),
                     nullptr};
  if (fill_.GlyphRuns().Add(run, cutoffs)) recipes_.push_back(std::move(recipe));
}

void GlyphRunImages::RenderGlyphImage(GlyphRun& run, GlyphCutoffs cutoffs) {
  const DibBitmap* target = fill_.context->Target();
  if (run.right <= 0 || (target && run.x >= target->Width())) return;
  const GlyphRecipe& recipe = recipes_[run.glyph];
  run.image = state_.FindImage(recipe, cutoffs);
  if (run.image || renderedBytes_ > kMaxImageBytesPerFill) return;
  run.image = state_.RenderImage(recipe, cutoffs);
  if (run.image) renderedBytes_ += run.image->pixels.size();
}

}  // namespace lirra
