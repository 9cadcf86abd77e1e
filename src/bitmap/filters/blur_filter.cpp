#include "bitmap/filters/blur_filter.h"

#include "foundation/numbers/int_conversion.h"

namespace lirra {
namespace {

constexpr int64_t kMostBlurredPixels = 8192 * 4096;

Point BlurMargins(const BlurAmount& blur, FilterScale scale) {
  const FilterScale spread = blur.Spread(scale);
  return {RoundToInt32(spread.x) >> 1, RoundToInt32(spread.y) >> 1};
}

}  // namespace

Rect BlurFilter::OutputRect(const Rect& input, const FilterSpace& space) const {
  const Point margins = BlurMargins(*this, space.scale);
  return Grown(input, space.unitsPerPixel * margins.x, space.unitsPerPixel * margins.y);
}

bool BlurFilter::Apply(const FilterJob& job) const {
  const Point margins = BlurMargins(*this, job.scale);
  const FilterArea area(job, TopLeft(OutputRect(job.sourceRect, job.Space())), margins);
  if (area.IsEmpty()) return true;

  // A part of the destination must fit in with the rest, so its surroundings are blurred along with it.
  DibBitmap& destination = job.destination;
  const bool isWhole =
      area.inSource.Width() == destination.Width() && area.inSource.Height() == destination.Height();
  const Point extra = isWhole ? Point() : margins;
  const Rect covered = Grown(area.inSource, extra.x, extra.y);
  if (int64_t{covered.Width()} * covered.Height() > kMostBlurredPixels) return false;
  const auto work = DibBitmap::Create(covered.Width(), covered.Height(), destination.Format());
  if (!work) return false;

  const Rect read = Rect::Intersect(covered, job.sourceBounds);
  CopyPixels(job.source, *work, read, {read.xmin - covered.xmin, read.ymin - covered.ymin}, {.plain = true});
  if (work->BytesPerPixel() == 4) {
    BoxBlurArgb(work->Row32(0), work->Width(), work->Height(), work->Width(), BoxSize(job.scale), quality);
  }
  CopyPixels(*work, destination, Grown(work->Bounds(), -extra.x, -extra.y), area.corner, {.plain = true});
  return true;
}

}  // namespace lirra
