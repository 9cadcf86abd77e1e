#include "bitmap/filters/color_matrix_filter.h"

#include <cmath>
#include <optional>
#include <utility>

#include "foundation/numbers/int_conversion.h"

namespace lirra {
namespace {

using ColorCoefficients = ColorMatrixFilter::Coefficients;
using FixedCoefficients = std::array<int, std::tuple_size_v<ColorCoefficients>>;

constexpr int kMatrixRow = 5;
constexpr int kOffsetColumn = 4;
constexpr int kAlphaFactor = 18;

bool OnlyFades(ColorCoefficients matrix) {
  const float factor = std::exchange(matrix[kAlphaFactor], 1);
  return factor >= 0 && factor <= 1 && matrix == ColorMatrixFilter::kIdentity;
}

// Factors in 2048ths; offsets in quarters, with the half for rounding.
std::optional<FixedCoefficients> PrepareFixed(const ColorCoefficients& matrix) {
  FixedCoefficients fixed;
  for (size_t i = 0; i < matrix.size(); ++i) {
    const bool isOffset = i % kMatrixRow == kOffsetColumn;
    const float scaled = matrix[i] * (isOffset ? 4 : 2048);
    if (!(std::abs(scaled) <= (isOffset ? 4 * 8000 : INT16_MAX))) return std::nullopt;
    fixed[i] = RoundToInt32(scaled) + (isOffset ? 2 : 0);
  }
  return fixed;
}

uint32_t MapFixed(const FixedCoefficients& matrix, uint32_t color) {
  const auto channel = [&](int row) {
    const int* k = &matrix[row * kMatrixRow];
    const int quarters = k[kOffsetColumn] + (RedOf(color) * k[0] >> 9) + (GreenOf(color) * k[1] >> 9) +
                         (BlueOf(color) * k[2] >> 9) + (AlphaOf(color) * k[3] >> 9);
    return std::clamp(quarters >> 2, 0, 255);
  };
  return MakePixel(channel(0), channel(1), channel(2), channel(3));
}

uint32_t MapExactly(const ColorCoefficients& matrix, uint32_t color) {
  const double red = RedOf(color), green = GreenOf(color), blue = BlueOf(color), alpha = AlphaOf(color);
  const auto channel = [&](int row) {
    const float* k = &matrix[row * kMatrixRow];
    return RoundToChannel(k[0] * red + k[1] * green + k[2] * blue + k[3] * alpha + k[kOffsetColumn]);
  };
  return MakePixel(channel(0), channel(1), channel(2), channel(3));
}

// Transparent black takes the offsets, whatever the factors hold, even an infinity.
uint32_t OffsetsAlone(const ColorCoefficients& matrix) {
  const auto channel = [&](int row) { return RoundToChannel(matrix[row * kMatrixRow + kOffsetColumn]); };
  return MakePixel(channel(0), channel(1), channel(2), channel(3));
}

}  // namespace

bool ColorMatrixFilter::Apply(const FilterJob& job) const {
  Rect from = job.sourceRect;
  Point to = TopLeft(job.destinationRect);
  const Rect writable = Rect::Intersect(job.destinationRect, job.destination.Bounds());
  if (!ClipCopyRects(job.source.Bounds(), writable, from, to)) return true;
  if (!job.Is32Bit()) return false;

  const auto mapPixels = [&](auto map) {
    // In place and moved, the pixels are moved first, so that none is mapped twice.
    const bool inPlace = &job.source == &job.destination;
    if (inPlace && to != TopLeft(from))
      from = CopyPixels(job.source, job.destination, from, to, {.plain = true});
    for (int y = 0; y < from.Height(); ++y) {
      const Pixel* in = job.source.Row32(from.ymin + y) + from.xmin;
      std::transform(in, in + from.Width(), job.destination.Row32(to.y + y) + to.x, map);
    }
    return true;
  };
  if (OnlyFades(matrix)) {
    const auto factor = static_cast<uint32_t>(matrix[kAlphaFactor] * 256);
    return mapPixels([factor](Pixel pixel) { return ScaleArgbBy256ths(pixel, factor); });
  }

  const uint32_t forcedAlpha = job.destination.Format() == PixelFormat::Argb32 ? 0 : kOpaqueAlpha;
  const Pixel forNothing = PremultiplyArgb(OffsetsAlone(matrix) | forcedAlpha);
  const auto fixed = PrepareFixed(matrix);
  return mapPixels([&](Pixel pixel) {
    const uint32_t color = StraightColor(job.source, pixel);
    if (color == 0) return forNothing;
    return fixed ? PremultiplyFixedPoint(MapFixed(*fixed, color) | forcedAlpha)
                 : PremultiplyArgb(MapExactly(matrix, color) | forcedAlpha);
  });
}

}  // namespace lirra
