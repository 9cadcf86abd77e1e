#include "bitmap/filters/convolution_filter.h"

#include <cmath>

#include "foundation/memory/buffer.h"

namespace lirra {
namespace {

// Applies the matrix to a rectangle of straight colors.
class Convolver {
 public:
  Convolver(const ConvolutionFilter& filter, int stride, bool keepsAlpha)
      : filter_(filter), keepsAlpha_(keepsAlpha), scale_(filter.divisor == 0 ? 1 : 1 / filter.divisor) {
    for (int i = 0; i < filter.matrixX * filter.matrixY; ++i) {
      const int offset =
          (i / filter.matrixX - filter.matrixY / 2) * stride + i % filter.matrixX - filter.matrixX / 2;
      if (filter.matrix[i] != 0) taps_.push_back({offset, filter.matrix[i]});
    }
  }

  Pixel General(const uint32_t* center) const {
    float sums[4] = {};
    for (const Tap& tap : taps_) {
      const auto* channels = reinterpret_cast<const uint8_t*>(center + tap.offset);
      for (int c = 0; c < 4; ++c) sums[c] += tap.weight * channels[c];
    }
    uint32_t color = 0;
    for (int c = 0; c < 4; ++c) color |= RoundToChannel((filter_.bias - 0.499f) + scale_ * sums[c]) << 8 * c;
    return PremultiplyArgb(WithAlpha(color, *center));
  }

  Pixel FixedPoint(const uint32_t* center) const {
    constexpr float kSaturatingBias = 0x10000;
    const int reciprocal = 1 + static_cast<int>(0x10000 / double{filter_.divisor});
    const auto bias = static_cast<int>(std::clamp(filter_.bias, -kSaturatingBias, kSaturatingBias));
    int16_t sums[4] = {};
    for (const Tap& tap : taps_) {
      const auto* channels = reinterpret_cast<const uint8_t*>(center + tap.offset);
      for (int c = 0; c < 4; ++c) sums[c] += static_cast<int>(tap.weight) * channels[c];
    }
    uint32_t color = 0;
    for (int c = 0; c < 4; ++c)
      color |= static_cast<uint32_t>(std::clamp((sums[c] * reciprocal >> 16) + bias, 0, 255)) << 8 * c;
    return PremultiplyFixedPoint(WithAlpha(color, *center));
  }

 private:
  struct Tap {
    int offset;
    float weight;
  };

  uint32_t WithAlpha(uint32_t color, uint32_t center) const {
    if (!keepsAlpha_) return color | kOpaqueAlpha;
    return filter_.preserveAlpha ? (color & ~kOpaqueAlpha) | (center & kOpaqueAlpha) : color;
  }

  const ConvolutionFilter& filter_;
  const bool keepsAlpha_;
  const float scale_;
  std::vector<Tap> taps_;
};

// Small whole 3 x 3 matrices are computed in 16 bits away from the edges, which rounds differently.
bool SuitsFixedPoint(const ConvolutionFilter& filter) {
  if (filter.matrixX != 3 || filter.matrixY != 3 || filter.matrix.size() != 9) return false;
  float sum = 0;
  double smallestDivisor = 1.1;
  for (const float weight : filter.matrix) {
    sum += weight;
    if (weight != std::trunc(weight) || std::abs(weight) > 127 || std::abs(sum) > 127) return false;
    if (weight < 0) smallestDivisor = 2.0001;
  }
  return filter.bias == std::trunc(filter.bias) && filter.divisor >= smallestDivisor && filter.divisor <= 256;
}

void GatherStraightColors(const ConvolutionFilter& filter, const FilterJob& job, const Rect& area,
                          uint32_t* out) {
  const Rect bounds = job.ReadableBounds();
  const bool clamps = filter.clamp && HasArea(bounds);
  for (int y = area.ymin; y < area.ymax; ++y) {
    for (int x = area.xmin; x < area.xmax; ++x) {
      const int column = clamps ? std::clamp(x, bounds.xmin, bounds.xmax - 1) : x;
      const int row = clamps ? std::clamp(y, bounds.ymin, bounds.ymax - 1) : y;
      *out++ = Covers(bounds, column, row) ? StraightColor(job.source, job.source.Row32(row)[column])
                                           : filter.color;
    }
  }
}

}  // namespace

void ConvolutionFilter::SetMatrixSize(int32_t columns, int32_t rows) {
  matrixX = columns;
  matrixY = rows;
  matrix.resize(std::max<size_t>(matrix.size(), columns * rows));
}

Rect ConvolutionFilter::OutputRect(const Rect& input, const FilterSpace& space) const {
  return Grown(input, space.unitsPerPixel * (matrixX / 2), space.unitsPerPixel * (matrixY / 2));
}

bool ConvolutionFilter::Apply(const FilterJob& job) const {
  const Point margins{matrixX / 2, matrixY / 2};
  if (matrixX == 0 || matrixY == 0) {
    FilterArea(job, TopLeft(job.sourceRect), margins)
        .Copy(job.source, job.destination, job.source.Bounds(), true);
    return true;
  }
  const FilterArea area(job, TopLeft(OutputRect(job.sourceRect, job.Space())), margins);
  if (area.IsEmpty()) return true;

  const Rect read = Grown(area.inSource, margins.x, margins.y);
  Buffer<uint32_t> colors;
  if (!job.Is32Bit() || !colors.AllocateUninitialized(int64_t{read.Width()} * read.Height())) return false;
  GatherStraightColors(*this, job, read, colors.data());

  const Convolver convolver(*this, read.Width(), job.destination.Format() == PixelFormat::Argb32);
  const Rect interior = SuitsFixedPoint(*this) ? Grown(job.ReadableBounds(), -1, -1) : Rect();
  for (int y = area.inSource.ymin; y < area.inSource.ymax; ++y) {
    const uint32_t* center = &colors[(y - read.ymin) * size_t(read.Width()) + margins.x];
    Pixel* out = area.Row(job.destination, y);
    for (int x = area.inSource.xmin; x < area.inSource.xmax; ++x, ++center) {
      *out++ = Covers(interior, x, y) ? convolver.FixedPoint(center) : convolver.General(center);
    }
  }
  return true;
}

}  // namespace lirra
