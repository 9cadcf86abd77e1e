#include "video/writers/dct_pictures.h"

#include <cmath>
#include <numbers>

#include "video/writers/dct_tables.h"

namespace lirra::dct {
namespace {

int Factor(int index, int quantizer) { return 4 * (index == 0 ? kDcFactors : kAcFactors)[quantizer]; }

int Bounded(int value, int limit) {
  const int size = std::abs(value);
  return (value < 0 ? -1 : 1) * (size < limit ? size : std::max(2 * limit - size, 0));
}

// The pixels of a plane along a line across an edge; position 0 is the first after it.
struct Line {
  int operator[](int i) const { return plane.At(x + i * stepX, y + i * stepY); }
  void Set(int i, int value) const { plane.Set(x + i * stepX, y + i * stepY, value); }
  void Close(int correction) const {
    Set(-1, (*this)[-1] + correction);
    Set(0, (*this)[0] - correction);
  }
  int Step() const { return (3 * ((*this)[0] - (*this)[-1]) + (*this)[-2] - (*this)[1] + 4) >> 3; }

  Plane& plane;
  int x, y, stepX, stepY;
};

// ---- Prediction ----

int Variance(const Plane& area) {
  int sum = 0, squares = 0;
  for (int i = 0; i < 16; ++i) {
    const int pixel = area.At(2 + i % 4 * 2, 2 + i / 4 * 2);
    sum += pixel;
    squares += pixel * pixel;
  }
  return (16 * squares - sum * sum) >> 8;
}

bool IsBicubic(const Plane& area, Vector vector, const Filters& filters) {
  if (filters.interpolation != Interpolation::Automatic)
    return filters.interpolation == Interpolation::Bicubic;
  const int longest = std::max(std::abs(vector.x), std::abs(vector.y));
  if (filters.longestVector != 0 && longest > 2 << filters.longestVector) return false;
  return Variance(area) >= filters.varianceThreshold;
}

// Every sample moves to the position so many eighths after it.
Plane Interpolate(const Plane& area, int stepX, int stepY, int eighths, const int (*bicubic)[4]) {
  if (eighths == 0) return area;
  const int bilinear[4] = {0, 128 - 16 * eighths, 16 * eighths, 0};
  const int* taps = bicubic ? bicubic[eighths / 2 - 1] : bilinear;
  Plane moved = area;
  for (int y = 0; y < area.height; ++y) {
    for (int x = 0; x < area.width; ++x) {
      int sum = 64;
      for (int tap = 0; tap < 4; ++tap)
        sum += taps[tap] * area.At(x + (tap - 1) * stepX, y + (tap - 1) * stepY);
      moved.Set(x, y, sum >> 7);
    }
  }
  return moved;
}

// ---- Transform ----

void Butterfly(Block& block, int first, int step) {
  constexpr int c1 = 64277, c2 = 60547, c3 = 54491, c4 = 46341, c5 = 36410, c6 = 25080, c7 = 12785;
  const auto m = [](int64_t value, int constant) { return static_cast<int>(value * constant >> 16); };
  const auto x = [&](int i) { return block[first + i * step]; };
  const int a = m(x(1), c1) + m(x(7), c7), b = m(x(1), c7) - m(x(7), c1);
  const int c = m(x(3), c3) + m(x(5), c5), d = m(x(5), c3) - m(x(3), c5);
  const int ad = m(a - c, c4), bd = m(b - d, c4), cd = a + c, dd = b + d;
  const int e = m(x(0) + x(4), c4), f = m(x(0) - x(4), c4);
  const int g = m(x(2), c2) + m(x(6), c6), h = m(x(2), c6) - m(x(6), c2);
  const int ed = e - g, gd = e + g, add = f + ad, bdd = bd - h, fd = f - ad, hd = bd + h;
  const int out[8] = {gd + cd, add + hd, add - hd, ed + dd, ed - dd, fd + bdd, fd - bdd, gd - cd};
  for (int i = 0; i < 8; ++i) block[first + i * step] = out[i];
}

// ---- Post-processing ----

void DeblockSimply(const Line& line, int limit) {
  if (std::abs(line[-1] - line[-2]) > 1 || std::abs(line[1] - line[0]) > 1)
    return line.Close(Bounded(line.Step(), limit));
  const int correction = Bounded((3 * (line[0] - line[-1]) + 4) >> 3, limit);
  line.Close(correction);
  line.Set(-2, line[-2] + (correction >> 1));
  line.Set(1, line[1] - (correction >> 1));
}

// Returns the activity on either side.
std::array<int, 2> DeblockStrongly(const Line& in, const Line& out, int flatness, int threshold, int limit) {
  int x[10], before = 0, after = 0;
  for (int i = 0; i < 10; ++i) x[i] = in[i - 5];
  for (int i = 0; i < 4; ++i) {
    before += std::abs(x[i] - x[i + 1]);
    after += std::abs(x[i + 5] - x[i + 6]);
  }
  if (before < flatness && after < flatness && std::abs(x[5] - x[4]) < threshold) {
    const int w1 = 3 * x[0] + x[1] + x[2] + x[3] + x[4] + 4;
    const int w2 = w1 + x[5] + x[6] - 2 * x[0];
    const int w3 = w2 + x[7] + x[8] - x[0] - x[1];
    const int w4 = w3 + 2 * x[9] - x[2] - x[3];
    const int sums[8] = {w1 + x[1], w1 + x[2] + x[5] - x[0], w2 + x[3], w2 + x[4] + x[7] - x[0],
                         w3 + x[5], w3 + x[6] + x[9] - x[2], w4 + x[7], w4 + x[8] + x[9] - x[4]};
    for (int i = 0; i < 8; ++i) out.Set(i - 4, sums[i] >> 3);
  } else {
    const int correction = Bounded(in.Step(), limit);
    for (int i = 1; i < 9; ++i) out.Set(i - 5, x[i]);
    out.Close(correction);
  }
  return {std::min(before, 255), std::min(after, 255)};
}

class PlaneFilter {
 public:
  PlaneFilter(const Plane& decoded, int quantizer)
      : decoded_(decoded),
        shown_(decoded),
        quantizer_(quantizer),
        limit_(kDeblockLimits[quantizer]),
        activity_(decoded.samples.size() / 64) {}

  const Plane& Shown() const { return shown_; }

  void DeblockLevel1() {
    for (int top = 0; top < shown_.height; top += 8) {
      for (int left = 0; left < shown_.width; left += 8) {
        for (int i = 0; i < 8 && left > 0; ++i) DeblockSimply({shown_, left, top + i, 1, 0}, limit_);
        for (int i = 0; i < 8 && top > 0; ++i) DeblockSimply({shown_, left + i, top, 0, 1}, limit_);
      }
    }
  }

  void DeblockLevel2() {
    const int threshold = kDcFactors[quantizer_] / 2 + 2;
    const auto counted = [&](const Line& in, const Line& out) {
      const auto activity = DeblockStrongly(in, out, 3 * threshold >> 2, threshold, limit_);
      activity_[BlockAt(in.x - in.stepX, in.y - in.stepY)] += activity[0];
      activity_[BlockAt(in.x, in.y)] += activity[1];
    };
    for (int top = 8; top < shown_.height; top += 8) {
      for (int left = 0; left < shown_.width; left += 8) {
        for (int x = left; x < left + 8; ++x) counted({decoded_, x, top, 0, 1}, {shown_, x, top, 0, 1});
        for (int y = top - 8; y < top && left > 0; ++y)
          counted({shown_, left, y, 1, 0}, {shown_, left, y, 1, 0});
      }
    }
    for (int left = 8; left < shown_.width; left += 8) {
      for (int y = shown_.height - 8; y < shown_.height; ++y) {
        const Line line{shown_, left, y, 1, 0};
        DeblockStrongly(line, line, 3 * threshold * threshold >> 5, threshold, limit_);
      }
    }
  }

  void Dering(bool luma, bool repeats) {
    const Plane edges = shown_;
    for (int top = 0; top < shown_.height; top += 8) {
      for (int left = 0; left < shown_.width; left += 8) {
        const int activity = ActivityAt(left, top);
        const int around = std::max({ActivityAt(left - 8, top), ActivityAt(left + 8, top),
                                     ActivityAt(left, top - 8), ActivityAt(left, top + 8)});
        const bool thrice = repeats && (luma ? activity >= 2881 && around > 5760 : activity >= 5761);
        for (int pass = 0; pass < (thrice ? 3 : activity >= 385); ++pass)
          DeringBlock(edges, left, top, activity >= 2305);
      }
    }
  }

 private:
  int BlockAt(int x, int y) const { return y / 8 * (shown_.width / 8) + x / 8; }
  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < shown_.width && y < shown_.height; }
  int ActivityAt(int x, int y) const { return Inside(x, y) ? activity_[BlockAt(x, y)] : 0; }

  void DeringBlock(const Plane& edges, int left, int top, bool strong) {
    const int strength = kDeringStrengths[quantizer_];
    Block filtered;
    for (int i = 0; i < 64; ++i) {
      const int x = left + i % 8, y = top + i / 8, center = shown_.At(x, y);
      int sum = 128 * center + 64;
      for (const Vector to : {Vector{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}}) {
        const int difference = (Inside(to.x, to.y) ? shown_ : edges).At(to.x, to.y) - center;
        const int t = strength - (strong ? 1 : 2) * std::abs(difference) + 32;
        sum += difference * (t < -64 ? kDeringNegatives[quantizer_]
                                     : std::clamp(t, 0, std::min(3 * strength, strong ? 32 : 24)));
      }
      filtered[i] = sum >> 7;
    }
    for (int i = 0; i < 64; ++i) shown_.Set(left + i % 8, top + i / 8, filtered[i]);
  }

  Plane decoded_;
  Plane shown_;
  int quantizer_;
  int limit_;
  std::vector<int> activity_;
};

}  // namespace

Planes PlanesFromBgr(std::span<const uint8_t> pixels, int width, int height) {
  Planes planes = {Plane(width, height), Plane(width / 2, height / 2), Plane(width / 2, height / 2)};
  for (int i = 0; i < width * height; ++i) {
    const int x = i % width, y = i / width, blue = pixels[3 * i], green = pixels[3 * i + 1],
              red = pixels[3 * i + 2];
    planes[0].Set(x, y, 16 + (66 * red + 129 * green + 25 * blue + 128) / 256);
    planes[1].Set(x / 2, y / 2, 128 + ((112 * blue - 38 * red - 74 * green + 128) >> 8));
    planes[2].Set(x / 2, y / 2, 128 + ((112 * red - 94 * green - 18 * blue + 128) >> 8));
  }
  return planes;
}

Block Predict(const Plane& reference, int left, int top, Vector vector, bool luma, const Filters& filters,
              int quantizer) {
  const int unit = luma ? 4 : 8;
  const Vector whole{vector.x / unit, vector.y / unit};
  Plane area(12, 12);
  for (int i = 0; i < 144; ++i)
    area.samples[i] =
        static_cast<uint8_t>(reference.At(left + whole.x - 2 + i % 12, top + whole.y - 2 + i / 12));

  const auto filter = [&](const Line& line) { line.Close(Bounded(line.Step(), kLoopLimits[quantizer])); };
  for (int y = 0; y < 12 && filters.loopFilter && whole.x % 8 != 0; ++y)
    filter({area, 2 + (-whole.x & 7), y, 1, 0});
  for (int x = 0; x < 12 && filters.loopFilter && whole.y % 8 != 0; ++x)
    filter({area, x, 2 + (-whole.y & 7), 0, 1});

  const auto* bicubic = luma && IsBicubic(area, vector, filters) ? kBicubic[filters.bicubicSet] : nullptr;
  area = Interpolate(area, 1, 0, (vector.x & (unit - 1)) * 8 / unit, bicubic);
  area = Interpolate(area, 0, 1, (vector.y & (unit - 1)) * 8 / unit, bicubic);
  const Vector start{vector.x % unit < 0 ? 1 : 2, vector.y % unit < 0 ? 1 : 2};
  Block prediction;
  for (int i = 0; i < 64; ++i) prediction[i] = area.At(start.x + i % 8, start.y + i / 8);
  return prediction;
}

Block ForwardTransform(const Block& residual, int quantizer) {
  static const auto basis = [] {
    std::array<double, 64> values;
    for (int i = 0; i < 64; ++i)
      values[i] = i < 8 ? std::sqrt(0.5) : std::cos((2 * (i % 8) + 1) * (i / 8) * std::numbers::pi / 16);
    return values;
  }();
  std::array<double, 64> rows{};
  for (int i = 0; i < 512; ++i) rows[i / 8] += residual[i / 64 * 8 + i % 8] * basis[i % 64];
  Block coefficients;
  for (int index = 0; index < 64; ++index) {
    double sum = 0;
    for (int y = 0; y < 8; ++y) sum += rows[y * 8 + kZigZag[index] % 8] * basis[kZigZag[index] / 8 * 8 + y];
    coefficients[index] = static_cast<int>(std::lround(sum / Factor(index, quantizer)));
  }
  return coefficients;
}

Block InverseTransform(const Block& coefficients, int count, int quantizer) {
  Block block{};
  if (count <= 1) {
    block.fill((coefficients[0] * Factor(0, quantizer) + 15) >> 5);
    return block;
  }
  for (int index = 0; index < (count > 10 ? 64 : 10); ++index)
    block[kZigZag[index]] = coefficients[index] * Factor(index, quantizer);
  for (int row = 0; row < 8; ++row) Butterfly(block, 8 * row, 1);
  for (int column = 0; column < 8; ++column) Butterfly(block, column, 8);
  for (int& value : block) value = (value + 8) >> 4;
  return block;
}

Plane PostProcess(const Plane& decoded, bool luma, int level, int smoothedQuantizer) {
  PlaneFilter filter(decoded, smoothedQuantizer);
  if (level == 1) filter.DeblockLevel1();
  if (level >= 2) filter.DeblockLevel2();
  if (level >= 3) filter.Dering(luma, level == 4);
  return filter.Shown();
}

}  // namespace lirra::dct
