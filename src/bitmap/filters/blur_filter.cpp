#include "bitmap/filters/blur_filter.h"

#include "foundation/numbers/int_conversion.h"

namespace lirra {
namespace {

constexpr int64_t kMostBlurredPixels = 8192 * 4096;

Point BlurMargins(const BlurAmount& blur, FilterScale scale) {
  const FilterScale spread = blur.Spread(scale);
  return {RoundToInt32(spread.x) >> 1, RoundToInt32(spread.y) >> 1};
}

// The lines that the blur runs along, which may reach far beyond any bitmap.
struct WorkLines {
  struct Span {
    int64_t first, end;
  };
  explicit WorkLines(const Rect& rect) : x{rect.xmin, rect.xmax}, y{rect.ymin, rect.ymax} {}
  WorkLines(int64_t xmin, int64_t xmax, int64_t ymin, int64_t ymax) : x{xmin, xmax}, y{ymin, ymax} {}

  FilterScale Lengths() const { return {double(x.end - x.first), double(y.end - y.first)}; }
  // What of them lies within reach of the part.
  Rect Around(const Rect& part, Point reach) const {
    const auto cut = [](Span span, int32_t first, int32_t end, int32_t by) {
      return std::pair{static_cast<int32_t>(std::max(span.first, int64_t{first} - by)),
                       static_cast<int32_t>(std::min(span.end, int64_t{end} + by))};
    };
    const auto [xmin, xmax] = cut(x, part.xmin, part.xmax, reach.x);
    const auto [ymin, ymax] = cut(y, part.ymin, part.ymax, reach.y);
    return {xmin, xmax, ymin, ymax};
  }

  Span x, y;
};

}  // namespace

Rect BlurFilter::OutputRect(const Rect& input, const FilterSpace& space) const {
  const Point margins = BlurMargins(*this, space.scale);
  return Grown(input, space.unitsPerPixel * margins.x, space.unitsPerPixel * margins.y);
}

bool BlurFilter::Apply(const FilterJob& job) const {
  const Point margins = BlurMargins(*this, job.scale);
  const Rect output = OutputRect(job.sourceRect, job.Space());
  const FilterArea area(job, TopLeft(output), margins);
  if (area.IsEmpty()) return true;

  // A part of the destination must fit in with the rest, so it is cut from the blur of the whole output and
  // its margins, of which only what reaches the part is worked on. A destination that the output covers is
  // blurred on its own, with its edges repeating.
  DibBitmap& destination = job.destination;
  const bool isWhole =
      area.inSource.Width() == destination.Width() && area.inSource.Height() == destination.Height();
  const FilterScale box = BoxSize(job.scale);
  const WorkLines lines = isWhole
                              ? WorkLines(area.inSource)
                              : WorkLines(output.xmin - int64_t{margins.x},
                                          output.xmin + int64_t{job.destinationRect.Width()} + margins.x,
                                          output.ymin - int64_t{margins.y},
                                          output.ymin + int64_t{job.destinationRect.Height()} + margins.y);
  const Rect covered = lines.Around(area.inSource, BoxReach(box, quality));
  if (int64_t{covered.Width()} * covered.Height() > kMostBlurredPixels) return false;
  const auto work = DibBitmap::Create(covered.Width(), covered.Height(), destination.Format());
  if (!work) return false;

  const Rect read = Rect::Intersect(covered, job.sourceBounds);
  CopyPixels(job.source, *work, read, {read.xmin - covered.xmin, read.ymin - covered.ymin}, {.plain = true});
  if (work->BytesPerPixel() == 4) {
    BoxBlurArgb(work->Row32(0), work->Width(), work->Height(), work->Width(), box, quality, lines.Lengths());
  }
  CopyPixels(*work, destination, Moved(area.inSource, {-covered.xmin, -covered.ymin}), area.corner,
             {.plain = true});
  return true;
}

}  // namespace lirra
