#include "bitmap/filters/filter_job.h"

namespace lirra {

FilterArea::FilterArea(const FilterJob& job, Point outputCorner, Point margins) : corner{} {
  const Rect wanted = Moved(job.destinationRect, margins);
  const Rect visible = Rect::Intersect(wanted, job.destination.Bounds());
  const int64_t left = int64_t{outputCorner.x} + visible.xmin - wanted.xmin;
  const int64_t top = int64_t{outputCorner.y} + visible.ymin - wanted.ymin;
  constexpr int64_t kFarOutside = Rect::kEmptyCoord / 2;
  if (!HasArea(visible) || std::max(std::abs(left), std::abs(top)) > kFarOutside) return;

  corner = TopLeft(visible);
  inSource = Moved({0, visible.Width(), 0, visible.Height()},
                   {static_cast<int32_t>(left), static_cast<int32_t>(top)});
}

void FilterArea::Copy(const DibBitmap& source, DibBitmap& destination, const Rect& limit, bool plain) const {
  const Rect part = Rect::Intersect(inSource, limit);
  const Point to{corner.x + part.xmin - inSource.xmin, corner.y + part.ymin - inSource.ymin};
  CopyPixels(source, destination, part, to, {.plain = plain});
}

}  // namespace lirra
