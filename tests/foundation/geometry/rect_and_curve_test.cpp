#include <gtest/gtest.h>

#include "foundation/geometry/curve.h"
#include "foundation/geometry/matrix.h"
#include "foundation/geometry/rect.h"

namespace lirra {
namespace {

constexpr Rect kTenSquare{0, 10, 0, 10};

TEST(Rect, TouchingIsNotEmptyButInvertedIs) {
  EXPECT_EQ(Rect::Intersect(kTenSquare, {10, 20, 0, 10}), (Rect{10, 10, 0, 10}));
  EXPECT_TRUE(Rect::Intersects(kTenSquare, {10, 20, 0, 10}));
  EXPECT_EQ(Rect::Intersect(kTenSquare, {11, 20, 0, 10}), Rect::Empty());
  Rect r = kTenSquare;
  r.Inset(6);
  EXPECT_EQ(r, Rect::Empty());
  r = kTenSquare;
  r.Scale(-1);
  EXPECT_EQ(r, Rect::Empty());
}

TEST(Rect, EmptyStaysEmptyUntilSomethingIsAdded) {
  Rect r = Rect::Empty();
  r.Offset(1, 1);
  r.Outset(5);
  r.Scale(2);
  EXPECT_EQ(Rect::TransformBounds(Matrix::ScaleFloat(2, 2), r), Rect::Empty());
  EXPECT_FALSE(Rect::Intersects(r, r));
  EXPECT_FALSE(Rect::NearEquals(r, kTenSquare, INT32_MAX));
  EXPECT_EQ(Rect::Union(r, kTenSquare), kTenSquare);
  r.AddPoint({5, 7});
  EXPECT_EQ(r, (Rect{5, 5, 7, 7}));
}

TEST(Rect, MapsThroughMatricesAndFrames) {
  EXPECT_EQ(Rect::TransformBounds(Matrix::RotationFloat(45), {0, 100, 0, 100}), (Rect{-71, 71, 0, 141}));
  EXPECT_EQ(Rect::TransformBounds(Matrix::ScaleFloat(-2, 1), kTenSquare), (Rect{-20, 0, 0, 10}));
  EXPECT_EQ(Rect::MapBetween(kTenSquare, {1, 9, 1, 9}, {100, 125, 0, 100}), (Rect{102, 123, 10, 90}));
  EXPECT_EQ(Rect::MapBetween({0, -1, 0, 0}, {INT32_MIN, -1, 2, 3}, {0, 1, 0, 5}),
            (Rect{INT32_MIN, 1, 10, 20}));
  EXPECT_EQ(Rect::GapLength(kTenSquare, {40, 50, -90, -40}), 50);
}

constexpr Curve kArch = Curve::Make({0, 0}, {1000, 2000}, {2000, 0});

TEST(Curve, SplitsAndBounds) {
  EXPECT_EQ(kArch.SplitHalf().first, Curve::Make({0, 0}, {500, 1000}, {1000, 1000}));
  EXPECT_EQ(kArch.SplitAt(Fixed::kOne / 4).second, Curve::Make({500, 750}, {1250, 1500}, {2000, 0}));
  EXPECT_EQ(kArch.AnchorBounds(), (Rect{0, 2000, 0, 2000}));
  EXPECT_EQ(kArch.Bounds(), (Rect{0, 2000, 0, 1000}));
  EXPECT_EQ(Curve::Make({0, 0}, {-300, 5}, {300, 10}).Bounds(), (Rect{-100, 300, 0, 10}));
  EXPECT_EQ(kArch.ToCubic()[2], (Point{1333, 1333}));
  EXPECT_EQ(kArch.ReshapeToAnchors({10, 10}, {1010, 10}), Curve::Make({10, 10}, {510, 1010}, {1010, 10}));
  EXPECT_TRUE(kArch.IsTight());
  EXPECT_FALSE(Curve::Make({0, 0}, {0, 6}, {0, 0}).IsTight());
}

TEST(Curve, CrossingsTellInsideFromOutside) {
  const Curve line = Curve::MakeLine({10, 0}, {10, 100});
  EXPECT_EQ(line.CountCrossings({0, 0}), 1);
  EXPECT_EQ(line.CountCrossings({0, 100}), 0);
  for (int32_t x = -100; x <= 2100; x += 37) {
    const double height = x * (2000.0 - x) / 1000;
    for (int32_t y = 1; y < 1200; y += 41) {
      if (std::abs(y - height) < 12) continue;
      ASSERT_EQ(kArch.CountCrossings({x, y}) % 2 == 1, y < height) << x << ", " << y;
    }
  }
}

}  // namespace
}  // namespace lirra
