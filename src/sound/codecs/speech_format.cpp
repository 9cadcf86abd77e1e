#include "sound/codecs/speech_format.h"

#include <algorithm>
#include <bit>
#include <cstdlib>

namespace lirra::SpeechCodec {
namespace {

// One book after the other, from width 1.
constexpr float kCodebooks[] = {
    -0.847256f, 0.722471f,  -1.524748f, -0.453148f, 0.375361f,  1.47179f,   -1.982258f, -1.192938f,
    -0.582937f, -0.069378f, 0.390957f,  0.90692f,   1.486274f,  2.221541f,  -2.388787f, -1.806754f,
    -1.410542f, -1.077361f, -0.799501f, -0.555811f, -0.333402f, -0.132449f, 0.056802f,  0.254877f,
    0.477355f,  0.738685f,  1.044306f,  1.395446f,  1.809875f,  2.391876f,  -2.389383f, -1.988468f,
    -1.751404f, -1.564312f, -1.392213f, -1.216465f, -1.04695f,  -0.89051f,  -0.764558f, -0.645458f,
    -0.525928f, -0.405955f, -0.302972f, -0.20969f,  -0.123987f, -0.047923f, 0.025773f,  0.100134f,
    0.173718f,  0.258554f,  0.35229f,   0.456988f,  0.576775f,  0.700316f,  0.842552f,  1.009388f,
    1.182135f,  1.353456f,  1.532082f,  1.733262f,  1.972235f,  2.397814f,  -2.575631f, -2.057332f,
    -1.898492f, -1.772781f, -1.66626f,  -1.574218f, -1.499332f, -1.431664f, -1.365228f, -1.300099f,
    -1.228093f, -1.158858f, -1.092125f, -1.013574f, -0.920285f, -0.828705f, -0.737489f, -0.644776f,
    -0.559094f, -0.485714f, -0.411032f, -0.34597f,  -0.285116f, -0.234162f, -0.187058f, -0.14425f,
    -0.110717f, -0.073968f, -0.036561f, -0.007329f, 0.020361f,  0.047904f,  0.075197f,  0.0981f,
    0.122039f,  0.1459f,    0.169435f,  0.197046f,  0.225243f,  0.255687f,  0.28701f,   0.31971f,
    0.352583f,  0.388907f,  0.433492f,  0.476946f,  0.520482f,  0.564453f,  0.612204f,  0.668593f,
    0.734165f,  0.803216f,  0.878404f,  0.956621f,  1.039707f,  1.129377f,  1.221116f,  1.308028f,
    1.40248f,   1.505682f,  1.622773f,  1.772496f,  1.943088f,  2.290393f};

constexpr FixedReciprocal kReciprocal = Reciprocal(kCodedCoefficients);

constexpr int kMaxTrials = 20;

constexpr int ShiftLeft(int value, int count) { return count >= 0 ? value << count : value >> -count; }

// The left shifts that bring a value to `positiveFloor` or above, or to `negativeCeiling` or below.
int NormalizingShifts(int value, int positiveFloor, int negativeCeiling) {
  int shifts = 0;
  for (; value < positiveFloor && value > negativeCeiling; value *= 2) ++shifts;
  return shifts;
}

// A coefficient gets a bit for each unit by which its level stands above a water line, and the line is sought
// at which the bits just suffice.
class Allocator {
 public:
  explicit Allocator(const PerCoefficient<int>& energies) {
    const auto largest =
        static_cast<uint32_t>(std::max(0, *std::max_element(energies.begin(), energies.end())));
    const int shift = std::countl_zero(largest) - 1 - 16;
    unitShift_ = shift + 11;
    for (int i = 0; i < kCodedCoefficients; ++i) {
      levels_[i] = static_cast<int16_t>(3 * static_cast<int16_t>(ShiftLeft(energies[i], shift)) >> 2);
    }
  }

  PerCoefficient<int> Widths() {
    const int line = FindLine();
    PerCoefficient<int> widths;
    int left = kBitsPerHalf;
    for (int i = 0; i < kCodedCoefficients; ++i) left -= widths[i] = std::min(Width(levels_[i], line), left);
    return widths;
  }

 private:
  struct Trial {
    int line;
    int excessBits;
  };

  int Width(int level, int line) const {
    const int height = level - static_cast<int16_t>(line);
    return height < 0 ? 0 : std::min(kMaxWidth, (height + (1 << (unitShift_ - 1))) >> unitShift_);
  }

  Trial CountBits(int line) {
    ++trials_;
    Trial trial{line, -kBitsPerHalf};
    for (const int level : levels_) trial.excessBits += Width(level, line);
    return trial;
  }

  // Where the line would be if widths had no bounds.
  int FirstGuess() const {
    int surplus = -(kBitsPerHalf << unitShift_);
    for (const int level : levels_) surplus += level;
    if (surplus == 0) return 0;
    const int shifts = NormalizingShifts(surplus, 0x40000000, -0x40000000);
    return ShiftLeft((surplus << shifts >> 16) * kReciprocal.mantissa >> 15,
                     31 - kReciprocal.exponent - shifts);
  }

  int StepFor(int excessBits) const {
    const int shifts = NormalizingShifts(excessBits, 0x4000, -0x4001);
    return ShiftLeft((excessBits << shifts) * kReciprocal.mantissa >> 15,
                     unitShift_ - kReciprocal.exponent - shifts + 15);
  }

  // Steps until the target is passed, then bisects.
  int FindLine() {
    Trial current = CountBits(FirstGuess());
    if (current.excessBits == 0) return current.line;
    const int step = StepFor(current.excessBits);
    Trial previous;
    do {
      previous = current;
      current = CountBits(previous.line + step);
    } while (previous.excessBits * current.excessBits > 0 && trials_ < kMaxTrials);
    if (current.excessBits == 0) return current.line;

    Trial over = current.excessBits > 0 ? current : previous;
    Trial under = current.excessBits > 0 ? previous : current;
    while (trials_ < kMaxTrials && current.excessBits != 0) {
      current = CountBits((static_cast<int16_t>(under.line) + static_cast<int16_t>(over.line)) >> 1);
      (current.excessBits > 0 ? over : under) = current;
    }
    return std::abs(over.excessBits) < std::abs(under.excessBits) ? over.line : under.line;
  }

  PerCoefficient<int16_t> levels_;
  int unitShift_;
  int trials_ = 0;
};

}  // namespace

std::span<const float> Codebook(int width) {
  return std::span(kCodebooks).subspan((1 << width) - 2, 1 << width);
}

PerCoefficient<int> AllocateBits(const PerCoefficient<int>& energies) { return Allocator(energies).Widths(); }

}  // namespace lirra::SpeechCodec
