#include "bitmap/filters/filter_chain.h"

#include <cmath>
#include <iterator>

namespace lirra::FilterChain {
namespace {

Rect OutputOf(const BitmapFilter& filter, const Rect& input, FilterScale scale) {
  return filter.OutputRect(input, {input, 1, scale});
}

Rect AtCorner(const Rect& rect) { return {0, rect.Width(), 0, rect.Height()}; }

std::unique_ptr<DibBitmap> NewWorkBitmap(const Rect& area) {
  return DibBitmap::Create(area.Width(), area.Height(), PixelFormat::Argb32);
}

struct ReachOf {
  std::optional<Point> Blur(const BlurAmount& blur, double distance) const {
    const FilterScale box = blur.BoxSize(scale);
    const auto along = [&](double size, double factor) {
      return static_cast<int32_t>(
          BoundedReach(blur.quality * (size / 2 + 1) + std::fabs(distance * factor) + 2));
    };
    return Point{along(box.x, scale.x), along(box.y, scale.y)};
  }
  std::optional<Point> operator()(const BlurFilter& blur) const { return Blur(blur, 0); }
  std::optional<Point> operator()(const ShadowFilter& shadow) const { return Blur(shadow, shadow.distance); }
  std::optional<Point> operator()(const ConvolutionFilter& filter) const {
    return Point{filter.matrixX, filter.matrixY};
  }
  std::optional<Point> operator()(const ColorMatrixFilter&) const { return Point(); }
  std::optional<Point> operator()(const DisplacementMapFilter&) const { return std::nullopt; }

  FilterScale scale;
};

}  // namespace

Rect OutputRect(const FilterList& filters, const Rect& input, FilterScale scale) {
  Rect output = input;
  // Each adds bounded margins, but there may be any number of them.
  for (const BitmapFilter& filter : filters)
    output = Rect::Intersect(OutputOf(filter, output, scale), Rect::Huge());
  return output;
}

std::optional<Point> Reach(const FilterList& filters, FilterScale scale) {
  Point sum;
  for (const BitmapFilter& filter : filters) {
    const std::optional<Point> reach = std::visit(ReachOf{scale}, filter.settings);
    if (!reach || std::max(sum.x, sum.y) > kFarthestFilterReach) return std::nullopt;
    sum = sum + *reach;
  }
  return sum;
}

void Apply(const FilterList& filters, const DibBitmap& source, const Rect& input, DibBitmap& destination,
           FilterScale scale) {
  std::unique_ptr<DibBitmap> between;
  Rect area = input;
  for (auto filter = filters.begin(); filter != filters.end(); ++filter) {
    const Rect output = OutputOf(*filter, area, scale);
    const bool isLast = std::next(filter) == filters.end();
    std::unique_ptr<DibBitmap> next = isLast ? nullptr : NewWorkBitmap(output);
    if (!next) FillRect(destination, destination.Bounds(), 0);
    if (!isLast && !next) return;
    filter->Apply({between ? *between : source, area, isLast ? destination : *next, output, area, scale});
    between = std::move(next);
    area = AtCorner(output);
  }
}

Rect ApplyAround(const FilterList& filters, const DibBitmap& source, const Rect& input, const Rect& changed,
                 Point reach, DibBitmap& destination, FilterScale scale) {
  // The cut edges of the excerpt spoil what lies within reach of them.
  const Rect affected = Grown(changed, reach.x, reach.y);
  const Rect excerpt = Rect::Intersect(Grown(affected, reach.x, reach.y), input);
  const Rect excerptOutput = OutputRect(filters, excerpt, scale);
  const auto copy = NewWorkBitmap(excerpt);
  const auto filtered = NewWorkBitmap(excerptOutput);
  if (!copy || !filtered) return Rect::Empty();
  CopyPixels(source, *copy, excerpt, {}, {.plain = true});
  Apply(filters, *copy, copy->Bounds(), *filtered, scale);

  const Rect renewed = Rect::Intersect(affected, excerptOutput);
  return CopyPixels(*filtered, destination, Moved(renewed, Point() - TopLeft(excerptOutput)),
                    TopLeft(renewed) - TopLeft(OutputRect(filters, input, scale)), {.plain = true});
}

}  // namespace lirra::FilterChain
