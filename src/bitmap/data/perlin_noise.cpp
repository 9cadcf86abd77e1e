#include "bitmap/data/perlin_noise.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <span>

#include "bitmap/data/bitmap_data.h"
#include "bitmap/data/park_miller.h"
#include "foundation/numbers/int_conversion.h"

namespace lirra {
namespace {

constexpr int kLatticeSize = 256;
// Keeps ordinary coordinates positive.
constexpr double kLatticeOrigin = 4096;

// A value for each channel that is being made.
using Slots = std::array<double, 4>;

struct Gradients {
  Slots x;
  Slots y;
};

struct Lattice {
  explicit Lattice(int32_t seed) {
    ParkMiller random(seed);
    const auto component = [&] {
      return (static_cast<int>(random.Next() % (2 * kLatticeSize)) - kLatticeSize) / double{kLatticeSize};
    };
    for (size_t slot = 0; slot < Slots().size(); ++slot) {
      for (Gradients& gradient : gradients) {
        const double x = component();
        const double y = component();
        const double length = std::sqrt(x * x + y * y);
        gradient.x[slot] = length == 0 ? 0 : x / length;
        gradient.y[slot] = length == 0 ? 0 : y / length;
      }
    }
    std::iota(shuffled.begin(), shuffled.end(), 0);
    for (int i = kLatticeSize - 1; i > 0; --i) std::swap(shuffled[i], shuffled[random.Next() % kLatticeSize]);
  }

  const Gradients& At(uint8_t x, uint8_t y) const {
    return gradients[shuffled[(shuffled[x] + y) % kLatticeSize]];
  }

  std::array<uint8_t, kLatticeSize> shuffled;
  std::array<Gradients, kLatticeSize> gradients;
};

// Where a column or a row of pixels lies between two lines of the lattice.
struct Between {
  uint8_t low = 0;
  uint8_t high = 0;
  double fraction = 0;
  double weight = 0;  // Of the higher line.
};

class Axis {
 public:
  Axis(double base, int size, bool stitch) : frequency_(base == 0 ? 0 : 1 / std::fabs(base)) {
    if (!stitch || frequency_ == 0) return;
    const double lower = std::floor(frequency_ * size) / size;
    const double higher = std::ceil(frequency_ * size) / size;
    frequency_ = lower == 0 || higher / frequency_ <= frequency_ / lower ? higher : lower;
    period_ = std::rint(size * frequency_);
  }

  Between Locate(double position, int octave) const {
    const double t = position * std::ldexp(frequency_, octave) + kLatticeOrigin;
    if (!std::isfinite(t)) return {};
    const double period = std::ldexp(period_, octave);
    const auto line = [period](double index) {
      return static_cast<uint8_t>(TruncateToInt64(index >= period + kLatticeOrigin ? index - period : index));
    };
    const double low = std::floor(t);
    const double fraction = t - low;
    return {line(low), line(low + 1), fraction, fraction * fraction * (3 - 2 * fraction)};
  }

 private:
  double frequency_;
  double period_ = 0;  // In lines of the first octave; none without stitching.
};

template <int kSlots>
void AddOctave(const Lattice& lattice, std::span<const Between> columns, const Between& row, double amplitude,
               bool fractal, std::span<Slots> sums) {
  const auto mix = [](double weight, double a, double b) { return a + weight * (b - a); };
  for (size_t i = 0; i < columns.size(); ++i) {
    const Between& column = columns[i];
    const Gradients& topLeft = lattice.At(column.low, row.low);
    const Gradients& topRight = lattice.At(column.high, row.low);
    const Gradients& bottomLeft = lattice.At(column.low, row.high);
    const Gradients& bottomRight = lattice.At(column.high, row.high);
    const double x = column.fraction;
    const double y = row.fraction;
    for (int slot = 0; slot < kSlots; ++slot) {
      const auto dot = [slot](const Gradients& g, double dx, double dy) {
        return dx * g.x[slot] + dy * g.y[slot];
      };
      const double top = mix(column.weight, dot(topLeft, x, y), dot(topRight, x - 1, y));
      const double bottom = mix(column.weight, dot(bottomLeft, x, y - 1), dot(bottomRight, x - 1, y - 1));
      const double noise = mix(row.weight, top, bottom);
      sums[i][slot] += amplitude * (fractal ? noise : std::fabs(noise));
    }
  }
}

Pixel PixelOfSums(const Slots& sums, const PerlinSettings& settings, bool makesAlpha) {
  size_t slot = 0;
  const auto next = [&] {
    const double sum = sums[slot++];
    return settings.fractal ? RoundToInt32(sum + 255) >> 1 : RoundToInt32(sum);
  };
  std::array<int32_t, 3> color{};
  if (settings.gray) color.fill(next());
  for (size_t i = 0; i < color.size() && !settings.gray; ++i) {
    if (settings.channels & 1 << i) color[i] = next();
  }
  const int32_t alpha = makesAlpha ? std::clamp(next(), 0, 255) : 255;
  for (int32_t& channel : color) channel = std::clamp(channel, 0, alpha);
  return MakePixel(color[0], color[1], color[2], alpha);
}

}  // namespace

void FillWithPerlinNoise(DibBitmap& bitmap, const PerlinSettings& settings) {
  const auto lattice = std::make_unique<Lattice>(settings.seed);
  const Axis across(settings.baseX, bitmap.Width(), settings.stitch);
  const Axis down(settings.baseY, bitmap.Height(), settings.stitch);
  const int octaves = static_cast<int>(settings.octaves.size());
  std::vector<std::vector<Between>> columns(octaves);
  for (int octave = 0; octave < octaves; ++octave) {
    for (int x = 0; x < bitmap.Width(); ++x)
      columns[octave].push_back(across.Locate(x + settings.octaves[octave].x, octave));
  }

  const bool makesAlpha = bitmap.Format() == PixelFormat::Argb32 && (settings.channels & kAlphaChannel);
  const auto addOctave = settings.gray ? AddOctave<2> : AddOctave<4>;
  std::vector<Slots> sums(bitmap.Width());
  for (int y = 0; y < bitmap.Height(); ++y) {
    std::fill(sums.begin(), sums.end(), Slots{});
    for (int octave = 0; octave < octaves; ++octave) {
      const Between row = down.Locate(y + settings.octaves[octave].y, octave);
      addOctave(*lattice, columns[octave], row, std::ldexp(255.0, -octave), settings.fractal, sums);
    }
    std::transform(sums.begin(), sums.end(), bitmap.Row32(y),
                   [&](const Slots& sum) { return PixelOfSums(sum, settings, makesAlpha); });
  }
}

}  // namespace lirra
