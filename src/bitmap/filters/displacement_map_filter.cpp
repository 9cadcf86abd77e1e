#include "bitmap/filters/displacement_map_filter.h"

#include <cstdlib>

#include "foundation/text/c_str.h"

namespace lirra {
namespace {

constexpr std::string_view kModeNames[] = {"wrap", "clamp", "ignore", "color"};

int ChannelLean(uint32_t color, int32_t component) {
  switch (component) {
    case 1: return RedOf(color) - 128;
    case 2: return GreenOf(color) - 128;
    case 4: return BlueOf(color) - 128;
    case 8: return AlphaOf(color) - 128;
    default: return 0;
  }
}

int32_t WholePixels(double pixels) { return static_cast<int32_t>(BoundedReach(pixels)); }

class DisplacedSampler {
 public:
  DisplacedSampler(const DisplacementMapFilter& filter, const DibBitmap& source, const Rect& bounds)
      : mode_(HasArea(bounds) ? filter.mode : DisplacementMode::Color),
        outside_(PremultiplyArgb(filter.color)),
        source_(source),
        bounds_(bounds) {}

  // The displacement is in 256ths of a pixel.
  Pixel At(int x0, int y0, Point displacement) const {
    int x = x0 + (displacement.x >> 8);
    int y = y0 + (displacement.y >> 8);
    if (mode_ == DisplacementMode::Ignore) {
      if (x < bounds_.xmin || x >= bounds_.xmax) x = x0;
      if (y < bounds_.ymin || y >= bounds_.ymax) y = y0;
    }
    const int fx = displacement.x & 255, fy = displacement.y & 255;
    if (fx == 0 && fy == 0) return Fetch(x, y);
    return Narrow(Widen(Fetch(x, y)) * ((256 - fx) * (256 - fy) / 256) +
                      Widen(Fetch(x + 1, y)) * (fx * (256 - fy) / 256) +
                      Widen(Fetch(x, y + 1)) * ((256 - fx) * fy / 256) +
                      Widen(Fetch(x + 1, y + 1)) * (fx * fy / 256),
                  8);
  }

 private:
  Pixel Fetch(int x, int y) const {
    if (Covers(bounds_, x, y)) return source_.Row32(y)[x];
    if (mode_ == DisplacementMode::Color) return outside_;
    return source_.Row32(
        BringInside(y, bounds_.ymin, bounds_.Height()))[BringInside(x, bounds_.xmin, bounds_.Width())];
  }

  int BringInside(int position, int first, int size) const {
    if (mode_ == DisplacementMode::Wrap) return first + ((position - first) % size + size) % size;
    return std::clamp(position, first, first + size - 1);
  }

  const DisplacementMode mode_;
  const Pixel outside_;
  const DibBitmap& source_;
  const Rect bounds_;
};

void Displace(const DisplacementMapFilter& filter, const FilterJob& job, const DibBitmap& source,
              const DibBitmap& map, const FilterArea& area) {
  const Point origin{WholePixels(filter.mapPoint.x * job.scale.x),
                     WholePixels(filter.mapPoint.y * job.scale.y)};
  const Rect displaced = Rect::Intersect(area.inSource, Moved(map.Bounds(), origin));
  const auto stepX = static_cast<int64_t>(BoundedReach(filter.scaleX * job.scale.x) * 256);
  const auto stepY = static_cast<int64_t>(BoundedReach(filter.scaleY * job.scale.y) * 256);
  const DisplacedSampler sampler(filter, source, job.ReadableBounds());
  for (int y = displaced.ymin; y < displaced.ymax; ++y) {
    Pixel* out = area.Row(job.destination, y);
    for (int x = displaced.xmin; x < displaced.xmax; ++x) {
      const uint32_t lean = StraightColor(map, map.Row32(y - origin.y)[x - origin.x]);
      out[x - area.inSource.xmin] =
          sampler.At(x, y,
                     {static_cast<int32_t>(ChannelLean(lean, filter.componentX) * stepX >> 8),
                      static_cast<int32_t>(ChannelLean(lean, filter.componentY) * stepY >> 8)});
    }
  }
}

}  // namespace

void DisplacementMapFilter::SetModeByName(std::string_view name) {
  mode = DisplacementMode::Wrap;
  for (size_t i = 0; i < std::size(kModeNames); ++i) {
    if (CStr::EqualsNoCase(name, kModeNames[i])) mode = static_cast<DisplacementMode>(i);
  }
}

std::string_view DisplacementMapFilter::GetModeName() const { return kModeNames[static_cast<size_t>(mode)]; }

Point DisplacementMapFilter::ComputeDeviation() const {
  Point farthest{};
  const DibBitmap* map = mapBitmap ? mapBitmap->MapPixels() : nullptr;
  for (int y = 0; map && y < map->Height(); ++y) {
    for (int x = 0; x < map->Width(); ++x) {
      const uint32_t lean = StraightColor(*map, map->Row32(y)[x]);
      farthest.x = std::max(farthest.x, std::abs(ChannelLean(lean, componentX)));
      farthest.y = std::max(farthest.y, std::abs(ChannelLean(lean, componentY)));
    }
  }
  return farthest;
}

Rect DisplacementMapFilter::OutputRect(const Rect& input, const FilterSpace& space) const {
  if (mode != DisplacementMode::Color && input == space.bounds) return input;
  if (!deviation_.value) deviation_.value = ComputeDeviation();
  const auto margin = [&](int deviation, double scale) {
    return space.unitsPerPixel * std::abs(WholePixels(deviation * scale / 256));
  };
  const Rect output = Grown(input, margin(deviation_.value->x, scaleX * space.scale.x),
                            margin(deviation_.value->y, scaleY * space.scale.y));
  return mode == DisplacementMode::Color ? output : Rect::Intersect(output, space.bounds);
}

const DibBitmap* DisplacementMapFilter::MapAtScale(FilterScale scale) const {
  const DibBitmap* map = mapBitmap ? mapBitmap->MapPixels() : nullptr;
  if (!map) return nullptr;
  const int32_t width = WholePixels(map->Width() * scale.x + 0.99);
  const int32_t height = WholePixels(map->Height() * scale.y + 0.99);
  return width == map->Width() && height == map->Height() ? map : mapBitmap->ScaledMapPixels(width, height);
}

bool DisplacementMapFilter::Apply(const FilterJob& job) const {
  const Rect output = OutputRect(job.sourceRect, job.Space());
  const FilterArea area(job, TopLeft(output),
                        {job.sourceRect.xmin - output.xmin, job.sourceRect.ymin - output.ymin});
  if (area.IsEmpty()) return true;
  if (!job.Is32Bit()) return false;

  // Either of the bitmaps that are read may be the one that is written.
  const DibBitmap* map = MapAtScale(job.scale);
  const DibBitmap* source = &job.source;
  std::unique_ptr<DibBitmap> copy;
  if (source == &job.destination || map == &job.destination) {
    copy = CloneBitmap(job.destination);
    if (!copy) return false;
    if (source == &job.destination) source = copy.get();
    if (map == &job.destination) map = copy.get();
  }

  FillRect(job.destination, Moved({0, area.inSource.Width(), 0, area.inSource.Height()}, area.corner),
           PremultiplyArgb(color));
  area.Copy(*source, job.destination, job.sourceBounds, true);
  if (map) Displace(*this, job, *source, *map, area);
  return true;
}

}  // namespace lirra
