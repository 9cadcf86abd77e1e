#include "foundation/geometry/matrix.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "foundation/geometry/fixed_trig.h"
#include "foundation/geometry/rect.h"

namespace lirra {
namespace {

bool IsNegligibleElement(double x) { return std::fabs(x) <= 1.0 / 4096; }

bool TranslationsNear(const Matrix& m, const Matrix& n, double tolerance) {
  return std::fabs(static_cast<double>(m.tx) - n.tx) <= tolerance &&
         std::fabs(static_cast<double>(m.ty) - n.ty) <= tolerance;
}

// Unlike a point's coordinates, a translation enters a float product without first becoming a float.
Point MapTranslation(const Matrix& from, const Matrix& by, bool diagonal) {
  const double x = from.tx;
  const double y = from.ty;
  if (diagonal) return {RoundFloatToInt32(x * by.a.real), RoundFloatToInt32(y * by.d.real)};
  return {RoundFloatToInt32(y * by.c.real + x * by.a.real), RoundFloatToInt32(y * by.d.real + x * by.b.real)};
}

std::optional<Matrix> InvertLinearFloat(const Matrix& m) {
  const double a = m.a.real, b = m.b.real, c = m.c.real, d = m.d.real;
  if (m.IsDiagonal()) return Matrix::ScaleFloat(1 / a, 1 / d);
  const double determinant = static_cast<float>(d * a - b * c);
  if (determinant == 0) return std::nullopt;
  return Matrix::FromFloat(d / determinant, -b / determinant, -c / determinant, a / determinant);
}

std::optional<Matrix> InvertLinearFixed(const Matrix& m) {
  const int32_t a = m.a.fixed, b = m.b.fixed, c = m.c.fixed, d = m.d.fixed;
  if (m.IsDiagonal()) return Matrix::ScaleFixed(Fixed::Div(Fixed::kOne, a), Fixed::Div(Fixed::kOne, d));

  // The determinant drops just enough low bits to fit into 32, judging by the largest element.
  const auto magnitudes =
      static_cast<uint32_t>(SaturatingAbs(a) | SaturatingAbs(b) | SaturatingAbs(c) | SaturatingAbs(d));
  const int headroom = std::max(std::countl_zero(magnitudes) - 2, 0);
  const int dropped = std::max(2 * (Fixed::kShift - headroom), 0);
  const int32_t determinant =
      dropped > 0 ? Fixed::MulShift(a, d, dropped) - Fixed::MulShift(b, c, dropped) : a * d - b * c;
  if (determinant == 0) return std::nullopt;

  const auto divide = [&](int32_t element) {
    const int shift = Fixed::kShift - dropped;
    return Fixed::Div(shift >= 0 ? element << shift : element >> -shift, determinant);
  };
  return Matrix::FromFixed(divide(d), -divide(b), -divide(c), divide(a));
}

}  // namespace

Matrix Matrix::RotationFixed(int32_t fixedDegrees) {
  const int32_t sine = FixedTrig::Sin(fixedDegrees);
  const int32_t cosine = FixedTrig::Cos(fixedDegrees);
  return FromFixed(cosine, sine, -sine, cosine);
}

Matrix Matrix::RotationFloat(double degrees) {
  // Pi to ten digits only: scripts read the resulting elements back.
  const double radians = degrees * 0.017453292522222223;
  return FromFloat(std::cos(radians), std::sin(radians), -std::sin(radians), std::cos(radians));
}

Matrix Matrix::FromRectMapping(const Rect& source, const Rect& destination, int version) {
  const int32_t width = std::max(source.Width(), 1);
  const int32_t height = std::max(source.Height(), 1);
  if (UsesFloat(version)) {
    Matrix m = ScaleFloat(static_cast<double>(destination.Width()) / width,
                          static_cast<double>(destination.Height()) / height);
    m.tx = RoundFloatToInt32(destination.xmin - source.xmin * m.GetA());
    m.ty = RoundFloatToInt32(destination.ymin - source.ymin * m.GetD());
    return m;
  }
  const int32_t sx = Fixed::Div(destination.Width(), width);
  const int32_t sy = Fixed::Div(destination.Height(), height);
  return FromFixed(sx, 0, 0, sy, destination.xmin - Fixed::Mul(source.xmin, sx),
                   destination.ymin - Fixed::Mul(source.ymin, sy));
}

void Matrix::Set(double newA, double newB, double newC, double newD, int32_t newTx, int32_t newTy) {
  const auto truncate = [](double x) { return TruncateToInt32(x * Fixed::kOne); };
  *this = isFloat ? FromFloat(newA, newB, newC, newD, newTx, newTy)
                  : FromFixed(truncate(newA), truncate(newB), truncate(newC), truncate(newD), newTx, newTy);
}

Matrix Matrix::AsFloat() const { return isFloat ? *this : FromFloat(GetA(), GetB(), GetC(), GetD(), tx, ty); }

Matrix Matrix::AsFixed() const {
  if (!isFloat) return *this;
  return FromFixed(Fixed::FromDouble(a.real), Fixed::FromDouble(b.real), Fixed::FromDouble(c.real),
                   Fixed::FromDouble(d.real), tx, ty);
}

bool Matrix::IsPositiveScaleOnly() const {
  return IsNegligibleElement(GetB()) && IsNegligibleElement(GetC()) && GetA() > 0 && GetD() > 0;
}

bool Matrix::IsNearIdentityLinear() const {
  return IsNegligibleElement(GetA() - 1) && IsNegligibleElement(GetB()) && IsNegligibleElement(GetC()) &&
         IsNegligibleElement(GetD() - 1);
}

int32_t Matrix::TransformLength(int32_t length) const {
  constexpr int32_t kInverseRootTwo = 46341;
  const int32_t mapped = Fixed::Mul(Point::Length(TransformVector({length, length})), kInverseRootTwo);
  return length > 0 ? std::max(mapped, 1) : mapped;
}

Matrix::Decomposition Matrix::Decompose() const {
  const Matrix m = AsFixed();
  const Point xAxis{m.a.fixed, m.b.fixed};
  return {Point::Length(xAxis), Point::Length({m.c.fixed, m.d.fixed}), Point::Angle(xAxis)};
}

bool Matrix::HasSkew() const {
  const Decomposition parts = Decompose();
  const Matrix rebuilt = ConcatFixed(ScaleFixed(parts.xScale, parts.yScale), RotationFixed(parts.rotation));
  return !LinearPartsNear(*this, rebuilt, Fixed::kOne / 16, false);
}

Matrix Matrix::Invert(const Matrix& m, int version) {
  std::optional<Matrix> inverse = m.isFloat ? InvertLinearFloat(m) : InvertLinearFixed(m);
  if (!inverse) return Identity(version);
  const Point moved =
      m.isFloat ? MapTranslation(m, *inverse, m.IsDiagonal()) : inverse->TransformVector({m.tx, m.ty});
  inverse->tx = -moved.x;
  inverse->ty = -moved.y;
  return *inverse;
}

Matrix Matrix::ConcatFixed(const Matrix& first, const Matrix& second) {
  const Point xAxis = second.TransformVector({first.a.fixed, first.b.fixed});
  const Point yAxis = second.TransformVector({first.c.fixed, first.d.fixed});
  const Point origin = second.TransformPoint({first.tx, first.ty});
  return FromFixed(xAxis.x, xAxis.y, yAxis.x, yAxis.y, origin.x, origin.y);
}

Matrix Matrix::ConcatToFloat(const Matrix& first, const Matrix& second) {
  const Matrix m = first.AsFloat();
  const Matrix n = second.AsFloat();
  const bool diagonal = m.IsDiagonal() && n.IsDiagonal();
  const Point origin = MapTranslation(m, n, diagonal) + Point{n.tx, n.ty};
  const double a = m.a.real, b = m.b.real, c = m.c.real, d = m.d.real;
  if (diagonal) return FromFloat(a * n.a.real, 0, 0, d * n.d.real, origin.x, origin.y);
  return FromFloat(a * n.a.real + b * n.c.real, a * n.b.real + b * n.d.real, c * n.a.real + d * n.c.real,
                   c * n.b.real + d * n.d.real, origin.x, origin.y);
}

Matrix Matrix::Blend(const Matrix& from, const Matrix& to, int32_t ratio, bool inFloat) {
  const Matrix m = inFloat ? from.AsFloat() : from.AsFixed();
  const Matrix n = inFloat ? to.AsFloat() : to.AsFixed();
  const auto blend = [&](Element p, Element q) {
    return inFloat ? Real(p.real + Fixed::ToDouble(ratio) * (double{q.real} - p.real))
                   : Element{Fixed::Interpolate(p.fixed, q.fixed, ratio)};
  };
  const Point origin = Point::Interpolate({m.tx, m.ty}, {n.tx, n.ty}, ratio);
  return {blend(m.a, n.a), blend(m.b, n.b), blend(m.c, n.c), blend(m.d, n.d), origin.x, origin.y, inFloat};
}

bool Matrix::LinearPartsNear(const Matrix& m, const Matrix& n, double tolerance, bool inFloat) {
  const Matrix left = inFloat ? m.AsFloat() : m.AsFixed();
  const Matrix right = inFloat ? n.AsFloat() : n.AsFixed();
  const auto near = [&](Element p, Element q) {
    return std::fabs(inFloat ? double{p.real} - q.real : static_cast<double>(p.fixed) - q.fixed) <= tolerance;
  };
  return near(left.a, right.a) && near(left.b, right.b) && near(left.c, right.c) && near(left.d, right.d);
}

bool Matrix::NearEqualsFixed(const Matrix& m, const Matrix& n, int32_t tolerance) {
  return LinearPartsNear(m, n, tolerance, false) && TranslationsNear(m, n, tolerance);
}

bool Matrix::NearEqualsFloat(const Matrix& m, const Matrix& n, float tolerance) {
  return LinearPartsNear(m, n, tolerance, true) && TranslationsNear(m, n, tolerance);
}

MatrixF MatrixF::FromMatrix(const Matrix& m) {
  const Matrix f = m.AsFloat();
  return {f.a.real, f.b.real, f.c.real, f.d.real, static_cast<float>(f.tx), static_cast<float>(f.ty)};
}

}  // namespace lirra
