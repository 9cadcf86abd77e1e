// The three ways in which a square cell of a distance field is described. A patch is a biquadratic through
// nine samples, row by row. A crease between two edges takes the nearer of two patches. A corner adds its
// point and the two directions that leave it, and is exact behind both of them, which keeps it sharp at any
// size.
//
// The builder tries leaves out in floating point and the finished field stores them in 16 bits; both evaluate
// them here.
#pragma once

#include <array>
#include <cstdint>

#include "text/glyphs/vec2.h"

namespace lirra {

enum class CellKind : uint8_t { Split, OnePatch, TwoPatches, ConcaveCorner, ConvexCorner };

struct FieldCell {
  Vec2 low;
  double size = 1;

  // Its quarters count from low x and low y, x first.
  FieldCell Quarter(int index) const {
    return {low + Vec2{index % 2 * size, index / 2 * size} * 0.5, size / 2};
  }
};

namespace FieldLeaf {

inline constexpr int kPatchValues = 9;
// Where the values of a corner are, after its two patches. Directions are stored at half their length.
inline constexpr int kCornerPoint = 2 * kPatchValues;
inline constexpr int kFirstDirection = kCornerPoint + 2;
inline constexpr int kSecondDirection = kFirstDirection + 2;
inline constexpr int kMaxValues = kSecondDirection + 2;

constexpr int ValueCount(CellKind kind) {
  return kind == CellKind::OnePatch     ? kPatchValues
         : kind == CellKind::TwoPatches ? 2 * kPatchValues
                                        : kMaxValues;
}

constexpr std::array<double, 3> LagrangeWeights(double t) {
  return {2 * (t - 0.5) * (t - 1), -4 * t * (t - 1), 2 * t * (t - 0.5)};
}

// `unit` is the length for which a value of 1 stands.
template <typename Value>
double Evaluate(CellKind kind, const Value* values, double unit, const FieldCell& cell, Vec2 point) {
  const Vec2 inCell = (point - cell.low) * (1 / cell.size);
  const std::array<double, 3> across = LagrangeWeights(inCell.x);
  const std::array<double, 3> up = LagrangeWeights(inCell.y);
  const auto patch = [&](int index) {
    const Value* row = values + index * kPatchValues;
    double sum = 0;
    for (int j = 0; j < 3; ++j, row += 3)
      sum += up[j] * (across[0] * row[0] + across[1] * row[1] + across[2] * row[2]);
    return sum * unit;
  };
  if (kind == CellKind::OnePatch) return patch(0);

  if (kind != CellKind::TwoPatches) {
    const auto pairAt = [&](int index) { return Vec2{values[index] * unit, values[index + 1] * unit}; };
    const Vec2 offset = point - pairAt(kCornerPoint);
    const bool alongFirst = offset.Dot(pairAt(kFirstDirection)) > 0;
    const bool alongSecond = offset.Dot(pairAt(kSecondDirection)) > 0;
    if (alongFirst != alongSecond) return patch(alongFirst ? 0 : 1);
    if (!alongFirst) return kind == CellKind::ConcaveCorner ? offset.Length() : -offset.Length();
  }
  const double first = patch(0);
  const double second = patch(1);
  return std::abs(first) < std::abs(second) ? first : second;
}

}  // namespace FieldLeaf
}  // namespace lirra
