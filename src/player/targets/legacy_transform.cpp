#include "player/targets/legacy_transform.h"

#include "foundation/geometry/fixed.h"
#include "foundation/geometry/fixed_trig.h"
#include "foundation/geometry/point.h"
#include "foundation/numbers/int_conversion.h"

namespace lirra {
namespace {

constexpr int32_t kLegacyTolerance = 16;

// One column of the matrix, in 16.16. The y axis is seen turned back by a right angle, so that the angles of
// the two agree when there is no skew.
struct Axis {
  int32_t length;
  int32_t angle;

  static Axis Of(Point v) { return {Point::Length(v), FixedTrig::Atan2(v.y, v.x)}; }
  Point Vector() const {
    return {Fixed::Mul(length, FixedTrig::Cos(angle)), Fixed::Mul(length, FixedTrig::Sin(angle))};
  }
};

int32_t ReadFixed(const Matrix& matrix, Matrix::Element element) {
  return matrix.isFloat ? WrapToInt32(double{element.real} * Fixed::kOne) : element.fixed;
}

Matrix::Element ElementFor(const Matrix& matrix, int32_t fixed) {
  return matrix.isFloat ? Matrix::Element{.real = static_cast<float>(Fixed::ToDouble(fixed))}
                        : Matrix::Element{fixed};
}

Axis XAxis(const Matrix& m) { return Axis::Of({ReadFixed(m, m.a), ReadFixed(m, m.b)}); }
Axis YAxis(const Matrix& m) { return Axis::Of({ReadFixed(m, m.d), -ReadFixed(m, m.c)}); }

void SetXAxis(Matrix& m, Axis axis) {
  const Point v = axis.Vector();
  m.a = ElementFor(m, v.x);
  m.b = ElementFor(m, v.y);
}

void SetYAxis(Matrix& m, Axis axis) {
  const Point v = axis.Vector();
  m.c = ElementFor(m, -v.y);
  m.d = ElementFor(m, v.x);
}

void SetLegacyRotation(Matrix& matrix, int32_t angle) {
  const Axis x = XAxis(matrix);
  const Axis y = YAxis(matrix);
  Matrix turned = matrix;
  SetXAxis(turned, {x.length, angle});
  SetYAxis(turned, {y.length, angle - x.angle + y.angle});
  const bool unchanged =
      matrix.isFloat
          ? Matrix::NearEqualsFloat(turned, matrix, static_cast<float>(Fixed::ToDouble(kLegacyTolerance)))
          : Matrix::NearEqualsFixed(turned, matrix, kLegacyTolerance);
  if (!unchanged) matrix = turned;
}

}  // namespace

void SetLegacyTransformProperty(Matrix& matrix, ClipProperty property, double value, bool useFloat) {
  useFloat ? matrix.ToFloat() : matrix.ToFixed();
  if (property == ClipProperty::Rotation) return SetLegacyRotation(matrix, WrapToInt32(value * Fixed::kOne));

  const int32_t scale = WrapToInt32(value * 0.01 * Fixed::kOne);
  const bool horizontal = property == ClipProperty::XScale;
  const Axis axis = horizontal ? XAxis(matrix) : YAxis(matrix);
  if (SaturatingAbs(scale - axis.length) <= kLegacyTolerance) return;
  (horizontal ? SetXAxis : SetYAxis)(matrix, {scale, axis.angle});
}

}  // namespace lirra
