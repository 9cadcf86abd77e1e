#include "bitmap/filters/shadow_filter.h"

#include <cmath>
#include <span>
#include <vector>

#include "foundation/memory/buffer.h"
#include "foundation/numbers/int_conversion.h"

namespace lirra {
namespace {

constexpr int kLargestPlaneSide = 2880;

// Where the effect lies from the source: whole pixels, rounded down, and the 256ths beyond them.
struct ShadowOffset {
  ShadowOffset(const ShadowFilter& filter, FilterScale scale) {
    // Content was made with this quarter turn, which is a little short.
    const double turned = (std::isnan(filter.angle) ? 0 : filter.angle) + 1.57079632;
    const int32_t x = In256ths(filter.distance * std::sin(turned) * scale.x);
    const int32_t y = In256ths(-filter.distance * std::cos(turned) * scale.y);
    whole = {x >> 8, y >> 8};
    fraction = {x & 255, y & 255};
  }

  Point whole;
  Point fraction;

 private:
  // Rounded 256 pixels further right, as existing content was placed: the sum can drop a sliver of a
  // fraction that decides the rounding of a value just above one half.
  static int32_t In256ths(double pixels) {
    constexpr double kBias = 65536;
    return RoundToInt32(256 * BoundedReach(pixels) + kBias) - static_cast<int32_t>(kBias);
  }
};

Point ShadowMargins(const ShadowFilter& filter, FilterScale scale) {
  const FilterScale spread = filter.Spread(scale);
  return {RoundToInt32(spread.x * 0.5), RoundToInt32(spread.y * 0.5)};
}

// The source's alpha over an area of its own coordinates.
class AlphaPlane {
 public:
  [[nodiscard]] bool Fill(const Rect& area, const DibBitmap& source, const Rect& bounds, bool inverted) {
    area_ = area;
    if (std::max(area.Width(), area.Height()) > kLargestPlaneSide) return false;
    if (!samples_.AllocateUninitialized(area.Width() * area.Height())) return false;

    const uint8_t flip = inverted ? 255 : 0;
    std::fill(samples_.begin(), samples_.end(), flip);
    const Rect read = Rect::Intersect(area, bounds);
    for (int y = read.ymin; y < read.ymax; ++y) {
      uint8_t* out = At(read.xmin, y);
      if (source.Format() == PixelFormat::Argb32) {
        const Pixel* in = source.Row32(y);
        std::transform(in + read.xmin, in + read.xmax, out,
                       [flip](Pixel pixel) { return AlphaOf(pixel) ^ flip; });
      } else {
        std::fill_n(out, read.Width(), 255 ^ flip);
      }
    }
    return true;
  }

  void Blur(FilterScale box, int passes) {
    BoxBlurAlpha(samples_.data(), area_.Width(), area_.Height(), area_.Width(), box, passes);
  }

  // Adds the row that begins at (x, y) plus the offset, or subtracts the one at (x, y) less the offset.
  void Accumulate(int x, int y, const ShadowOffset& offset, int direction, std::span<int> sums) {
    const int fx = offset.fraction.x, fy = offset.fraction.y;
    const int base = (256 - fx) * (256 - fy) / 256, beside = fx * (256 - fy) / 256,
              beyond = (256 - fx) * fy / 256;
    const int diagonal = 256 - base - beside - beyond;
    x += direction * offset.whole.x;
    y += direction * offset.whole.y;
    const uint8_t* near = ReadRow(x - 1, y, sums.size() + 2, rows_[0]) + 1;
    const uint8_t* far = ReadRow(x - 1, y + direction, sums.size() + 2, rows_[1]) + 1;
    for (int i = 0; i < std::ssize(sums); ++i) {
      const int sample =
          base * near[i] + beside * near[i + direction] + beyond * far[i] + diagonal * far[i + direction];
      sums[i] += direction * (sample >> 8);
    }
  }

 private:
  uint8_t* At(int x, int y) { return samples_.data() + (y - area_.ymin) * area_.Width() + (x - area_.xmin); }

  // With zeros outside the plane.
  const uint8_t* ReadRow(int x, int y, size_t count, std::vector<uint8_t>& row) {
    row.assign(count, 0);
    const Rect part = Rect::Intersect(area_, {x, x + static_cast<int>(count), y, y + 1});
    if (HasArea(part)) std::copy_n(At(part.xmin, y), part.Width(), &row[part.xmin - x]);
    return row.data();
  }

  Rect area_;
  ByteBuffer samples_;
  std::vector<uint8_t> rows_[2];
};

// The premultiplied color for each sample ahead of a pixel less the one behind it. Only a bevel looks ahead.
class EffectColors {
 public:
  explicit EffectColors(const ShadowFilter& filter) {
    const GradientRamp ramp = GradientRamp::Build(filter.stops);
    for (int difference = -255; difference <= 255; ++difference) {
      const int value = filter.IsBevel() ? difference : -difference;
      Pixel& color = colors_[difference + 255];
      if (filter.IsGradient()) {
        const int scaled = value * filter.strength >> 8;
        color = ramp.colors[std::clamp(filter.IsBevel() ? (scaled + 256) / 2 : scaled, 0, 255)];
      } else {
        const int opacity = std::min(std::abs(value) * filter.strength >> 8, 255);
        color = ScaleArgbByAlpha(PremultiplyArgb(value < 0 ? filter.color2 : filter.color), opacity);
      }
    }
  }

  Pixel For(int difference) const { return colors_[difference + 255]; }

 private:
  std::array<Pixel, 2 * 255 + 1> colors_;
};

// A pixel within the source's bounds, where the source has this alpha and the destination holds `under`.
inline Pixel CombineInside(const ShadowFilter& filter, Pixel effect, int sourceAlpha, Pixel under) {
  if (filter.inner) {
    if (filter.knockout || !filter.composite) return ScaleArgbByAlpha(effect, sourceAlpha);
    return ScaleArgbByAlpha(AlphaOver(effect, UnpremultiplyArgb(under) | kOpaqueAlpha), AlphaOf(under));
  }
  if (filter.knockout) return filter.full ? effect : ScaleArgbByAlpha(effect, 255 - sourceAlpha);
  return filter.full ? AlphaOver(effect, under) : effect;
}

bool DrawEffect(const ShadowFilter& filter, const FilterJob& job, const DibBitmap& source,
                const FilterArea& area) {
  const ShadowOffset offset(filter, job.scale);
  const Point margins = ShadowMargins(filter, job.scale);
  const Rect sampled = filter.IsBevel()
                           ? Grown(area.inSource, std::abs(offset.whole.x), std::abs(offset.whole.y))
                           : Moved(area.inSource, {-offset.whole.x, -offset.whole.y});
  const Rect covered =
      Grown({sampled.xmin - 1, sampled.xmax, sampled.ymin - 1, sampled.ymax}, margins.x, margins.y);
  const Rect bounds = job.ReadableBounds();
  AlphaPlane plane;
  if (!plane.Fill(covered, source, bounds, filter.inner && !filter.IsBevel() && !filter.IsGradient()))
    return false;
  plane.Blur(filter.BoxSize(job.scale), filter.quality);

  const EffectColors colors(filter);
  const bool sourceHasAlpha = source.Format() == PixelFormat::Argb32;
  const int left = area.inSource.xmin;
  std::vector<int> differences;
  for (int y = area.inSource.ymin; y < area.inSource.ymax; ++y) {
    differences.assign(area.inSource.Width(), 0);
    plane.Accumulate(left, y, offset, -1, differences);
    if (filter.IsBevel()) plane.Accumulate(left, y, offset, 1, differences);

    Pixel* out = area.Row(job.destination, y);
    for (int i = 0; i < std::ssize(differences); ++i) {
      const Pixel effect = colors.For(differences[i]);
      if (Covers(bounds, left + i, y)) {
        out[i] =
            CombineInside(filter, effect, sourceHasAlpha ? AlphaOf(source.Row32(y)[left + i]) : 255, out[i]);
      } else {
        out[i] = filter.inner ? 0 : effect;
      }
    }
  }
  return true;
}

}  // namespace

Rect ShadowFilter::OutputRect(const Rect& input, const FilterSpace& space) const {
  if (input.IsEmpty()) return input;
  const Point margins = ShadowMargins(*this, space.scale);
  const Point shift = ShadowOffset(*this, space.scale).whole;
  const int32_t unit = space.unitsPerPixel;
  const Rect output =
      IsBevel() ? Grown(input, unit * (margins.x + std::abs(shift.x)), unit * (margins.y + std::abs(shift.y)))
                : Rect::Union(input, Moved(Grown(input, unit * margins.x, unit * margins.y),
                                           {unit * shift.x, unit * shift.y}));
  return inner ? Rect::Intersect(output, space.bounds) : output;
}

bool ShadowFilter::Apply(const FilterJob& job) const {
  const Rect output = OutputRect(job.sourceRect, job.Space());
  const Point margins =
      inner ? Point() : Point{job.sourceRect.xmin - output.xmin, job.sourceRect.ymin - output.ymin};
  const FilterArea area(job, TopLeft(output), margins);
  if (area.IsEmpty()) return true;
  if (job.destination.Format() != PixelFormat::Argb32) return false;

  const bool inPlace = &job.source == &job.destination;
  const auto copy = inPlace ? CloneBitmap(job.source) : nullptr;
  if (inPlace && !copy) return false;
  const DibBitmap& source = inPlace ? *copy : job.source;

  const bool showsSource = composite && !knockout;
  if (showsSource && (inner || full)) area.Copy(source, job.destination, source.Bounds(), true);
  if (!DrawEffect(*this, job, source, area)) return false;
  if (showsSource && !inner && !full) area.Copy(source, job.destination, source.Bounds(), false);
  return true;
}

}  // namespace lirra
