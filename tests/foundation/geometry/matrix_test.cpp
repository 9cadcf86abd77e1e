#include "foundation/geometry/matrix.h"

#include <gtest/gtest.h>

#include <utility>

#include "foundation/geometry/rect.h"

namespace lirra {
namespace {

TEST(Matrix, TheTwoFormsRoundDifferently) {
  const Matrix half = Matrix::ScaleFixed(Fixed::kHalf, Fixed::kHalf);
  EXPECT_EQ(half.TransformPoint({5, -3}), (Point{3, -1}));
  EXPECT_EQ(half.AsFloat().TransformPoint({5, -3}), (Point{2, -2}));
  // A float has 24 bits, and the coordinate becomes one first.
  EXPECT_EQ(Matrix::Identity(7).TransformPoint({0x1000001, 0}).x, 0x1000001);
  EXPECT_EQ(Matrix::Identity(8).TransformPoint({0x1000001, 0}).x, 0x1000000);

  Matrix m;
  m.Set(2.0 / 3, 0, 0, 1, 0, 0);
  m.SetD(2.0 / 3);
  EXPECT_EQ(m, Matrix::ScaleFixed(0xAAAA, 0xAAAB));
}

TEST(Matrix, ConcatAppliesTheFirstOperandFirst) {
  const Matrix first = Matrix::FromFloat(1, 2, 3, 4, 5, 6);
  const Matrix second = Matrix::FromFloat(7, 8, 9, 10, 11, 12);
  const Matrix product = Matrix::FromFloat(25, 28, 57, 64, 100, 112);
  EXPECT_EQ(Matrix::Concat(first, second), product);
  EXPECT_EQ(Matrix::Concat(first.AsFixed(), second), product);
  EXPECT_EQ(Matrix::Concat(first.AsFixed(), second.AsFixed()), product.AsFixed());
}

TEST(Matrix, MutableOperandsChangeForm) {
  Matrix m;
  (void)Matrix::Concat(std::as_const(m), Matrix::Identity(8));
  EXPECT_FALSE(m.isFloat);
  (void)Matrix::Concat(m, Matrix::Identity(8));
  EXPECT_TRUE(m.isFloat);
  EXPECT_TRUE(Matrix::NearEquals(m, Matrix::FromFixed(0x10002, 0, 0, 0x10000, 99, 99), 2, 7));
  EXPECT_FALSE(m.isFloat);
  EXPECT_EQ(Matrix::Interpolate(m, Matrix::FromFloat(3, 4, 0, 1, 9, 0), Fixed::kHalf, 8),
            Matrix::FromFloat(2, 2, 0, 1, 5, 0));
  EXPECT_TRUE(m.isFloat);
}

TEST(Matrix, InversesAgreeInBothFormsAtEveryScale) {
  for (const double scale : {0.01, 0.1, 1.0, 100.0, 5000.0}) {
    const Matrix fixed = Matrix::FromFloat(3 * scale, scale, -2 * scale, scale, 100, -70).AsFixed();
    const Matrix inverse = Matrix::Invert(fixed, 7);
    const Matrix reference = Matrix::Invert(fixed.AsFloat(), 8);
    EXPECT_FALSE(inverse.isFloat);
    EXPECT_TRUE(Matrix::NearEqualsFixed(inverse, reference, 1)) << scale;
    EXPECT_TRUE(Matrix::Concat(fixed, reference).IsNearIdentityLinear()) << scale;
    EXPECT_EQ(reference.TransformPoint({100, -70}), Point{}) << scale;
  }
}

TEST(Matrix, SingularMatricesInvertToSomethingDefined) {
  EXPECT_EQ(Matrix::Invert(Matrix::FromFloat(1, 2, 2, 4, 5, 5), 7), Matrix::Identity(7));
  EXPECT_EQ(Matrix::Invert(Matrix::FromFloat(1, 2, 2, 4).AsFixed(), 8), Matrix::Identity(8));
  EXPECT_EQ(Matrix::Invert(Matrix::ScaleFixed(0, 0x20000), 7), Matrix::ScaleFixed(INT32_MAX, 0x8000));
  EXPECT_EQ(Matrix::Invert(Matrix::FromFloat(0, 0, 0, 2, 0, 8), 8).TransformPoint({1, 8}), (Point{0, 0}));
}

TEST(Matrix, MapsRectanglesAndLengths) {
  const Rect stage{100, 11100, -200, 7800};
  const Rect window{10, 560, 20, 420};
  for (const int version : {7, 8}) {
    const Matrix m = Matrix::FromRectMapping(stage, window, version);
    EXPECT_EQ(m.isFloat, version == 8);
    EXPECT_EQ(Rect::TransformBounds(m, stage), window);
    EXPECT_EQ(m.TransformLength(2000), 100);
    EXPECT_EQ(m.TransformLength(1), 1);
  }
}

TEST(Matrix, DecomposesIntoScalesAndRotation) {
  Matrix m = Matrix::Concat(Matrix::ScaleFloat(2, 3), Matrix::RotationFloat(-120));
  const Matrix::Decomposition parts = m.Decompose();
  EXPECT_NEAR(Fixed::ToDouble(parts.xScale), 2, 1e-3);
  EXPECT_NEAR(Fixed::ToDouble(parts.yScale), 3, 1e-3);
  EXPECT_NEAR(Fixed::ToDouble(parts.rotation), -120, 1e-2);
  EXPECT_FALSE(m.HasSkew());
  m.SetD(m.GetD() + 0.5);
  EXPECT_TRUE(m.HasSkew());
  EXPECT_TRUE(m.IsNonRectilinear());
  EXPECT_FALSE(Matrix::RotationFixed(90 * Fixed::kOne).IsNonRectilinear());
}

}  // namespace
}  // namespace lirra
