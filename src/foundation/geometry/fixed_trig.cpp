#include "foundation/geometry/fixed_trig.h"

#include <array>
#include <cmath>
#include <numbers>

#include "foundation/geometry/fixed.h"

namespace lirra::FixedTrig {
namespace {

constexpr int32_t kRightAngle = 90 * Fixed::kOne;
constexpr int32_t kHalfTurn = 2 * kRightAngle;
constexpr int32_t kFullTurn = 4 * kRightAngle;

// Sines of every quarter degree up to one step past 90 degrees, with 31 fraction bits.
constexpr int kSineBits = 31;
constexpr int kSineStepShift = Fixed::kShift - 2;
using SineTable = std::array<uint32_t, (kRightAngle >> kSineStepShift) + 2>;

SineTable MakeSineTable() {
  SineTable table;
  for (size_t i = 0; i < table.size(); ++i) {
    const double radians = static_cast<double>(i) / 4 * std::numbers::pi / 180;
    table[i] = static_cast<uint32_t>(std::llround(std::ldexp(std::sin(radians), kSineBits)));
  }
  return table;
}

// For 0 to 90 degrees, where the table only rises.
int32_t SinQuadrant(int32_t angle) {
  static const SineTable table = MakeSineTable();
  const int32_t index = angle >> kSineStepShift;
  const int32_t remainder = angle - (index << kSineStepShift);
  const auto rise = static_cast<int32_t>(table[index + 1] - table[index]);
  const uint32_t sine = table[index] + Fixed::MulShift(rise, remainder, kSineStepShift);
  constexpr int kDrop = kSineBits - Fixed::kShift;
  return static_cast<int32_t>((sine + (1u << (kDrop - 1))) >> kDrop);
}

int32_t WithinOneTurn(int32_t angle) {
  angle %= kFullTurn;
  return angle < 0 ? angle + kFullTurn : angle;
}

// For ratios from 0 to 1: an interpolating polynomial in Newton form, with 25 fraction bits.
int32_t AtanUnit(int32_t ratio) {
  constexpr int kBits = 25;
  constexpr int kDrop = kBits - Fixed::kShift;
  static constexpr std::array<int32_t, 10> kNodes = {0,        0xD1B,    0x4189,    0x8312,    0x51EB8,
                                                     0x333333, 0x999999, 0x1000000, 0x1666666, 0x1CCCCCC};
  static constexpr std::array<uint32_t, 11> kCoefficients = {0,          0x72977063, 0xFFFA2214, 0xD9CD8811,
                                                             0x00440D74, 0x16BC31BB, 0xF9C12219, 0xF59CAB63,
                                                             0x0A44F19D, 0xFCEB901A, 0xFE34E3A5};
  const int32_t x = ratio << kDrop;
  auto degrees = static_cast<int32_t>(kCoefficients.back());
  for (size_t k = kNodes.size(); k-- > 0;) {
    degrees = Fixed::MulShift(degrees, x - kNodes[k], kBits) + static_cast<int32_t>(kCoefficients[k]);
  }
  return (degrees + (1 << (kDrop - 1))) >> kDrop;
}

}  // namespace

int32_t Sin(int32_t angle) {
  angle = WithinOneTurn(angle);
  const int32_t inHalf = angle % kHalfTurn;
  const int32_t sine = SinQuadrant(inHalf > kRightAngle ? kHalfTurn - inHalf : inHalf);
  return angle >= kHalfTurn ? -sine : sine;
}

int32_t Cos(int32_t angle) { return Sin(WithinOneTurn(angle) + kRightAngle); }

int32_t Atan(int32_t ratio) {
  const int32_t magnitude = SaturatingAbs(ratio);
  const int32_t angle = magnitude > Fixed::kOne ? kRightAngle - AtanUnit(Fixed::Div(Fixed::kOne, magnitude))
                                                : AtanUnit(magnitude);
  return ratio < 0 ? -angle : angle;
}

int32_t Atan2(int32_t y, int32_t x) {
  if (x == 0) return y >= 0 ? kRightAngle : -kRightAngle;
  const int32_t angle = Atan(Fixed::Div(y, x));
  if (x > 0) return angle;
  return y >= 0 ? angle + kHalfTurn : angle - kHalfTurn;
}

}  // namespace lirra::FixedTrig
