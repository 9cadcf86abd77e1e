// The affine map x' = a x + c y + tx, y' = b x + d y + ty. The translation is always whole twips; the four
// linear elements are either all 16.16 (content before version 8) or all floats, and the two forms round
// differently. Float formulas are evaluated in double and rounded to single precision once.
//
// Operations on two matrices bring their operands to one form *in place*, and movies can tell, as the operand
// rounds the other way from then on. An operand passed as const is left alone.
#pragma once

#include <bit>
#include <cstdint>

#include "foundation/geometry/fixed.h"
#include "foundation/geometry/point.h"

namespace lirra {

struct Rect;

// A default Matrix is the fixed identity.
struct Matrix {
  // Matrix::isFloat says which member holds.
  union Element {
    int32_t fixed;
    float real;
  };
  struct Decomposition {
    int32_t xScale;    // 16.16
    int32_t yScale;    // 16.16
    int32_t rotation;  // 16.16 degrees
  };

  Element a{Fixed::kOne};
  Element b{0};
  Element c{0};
  Element d{Fixed::kOne};
  int32_t tx = 0;
  int32_t ty = 0;
  bool isFloat = false;

  // Wherever a content version is asked for, it chooses the form of the result.
  static constexpr bool UsesFloat(int version) { return version >= 8; }

  static constexpr Matrix FromFixed(int32_t a, int32_t b, int32_t c, int32_t d, int32_t tx = 0,
                                    int32_t ty = 0) {
    return {{a}, {b}, {c}, {d}, tx, ty, false};
  }
  static constexpr Matrix FromFloat(double a, double b, double c, double d, int32_t tx = 0, int32_t ty = 0) {
    return {Real(a), Real(b), Real(c), Real(d), tx, ty, true};
  }
  static constexpr Matrix Identity(int version) {
    return UsesFloat(version) ? FromFloat(1, 0, 0, 1) : Matrix{};
  }
  static constexpr Matrix ScaleFixed(int32_t sx, int32_t sy) { return FromFixed(sx, 0, 0, sy); }
  static constexpr Matrix ScaleFloat(double sx, double sy) { return FromFloat(sx, 0, 0, sy); }
  static Matrix RotationFixed(int32_t fixedDegrees);
  static Matrix RotationFloat(double degrees);
  static Matrix FromRectMapping(const Rect& source, const Rect& destination, int version);

  // The same form and the same bits.
  friend bool operator==(const Matrix& m, const Matrix& n) {
    return m.isFloat == n.isFloat && Bits(m.a) == Bits(n.a) && Bits(m.b) == Bits(n.b) &&
           Bits(m.c) == Bits(n.c) && Bits(m.d) == Bits(n.d) && m.tx == n.tx && m.ty == n.ty;
  }

  double GetA() const { return Get(a); }
  double GetB() const { return Get(b); }
  double GetC() const { return Get(c); }
  double GetD() const { return Get(d); }
  // The setters keep the form. In fixed form these four round, while Set truncates.
  void SetA(double value) { a = InOwnForm(value); }
  void SetB(double value) { b = InOwnForm(value); }
  void SetC(double value) { c = InOwnForm(value); }
  void SetD(double value) { d = InOwnForm(value); }
  void Set(double newA, double newB, double newC, double newD, int32_t newTx, int32_t newTy);

  void ToFloat() { *this = AsFloat(); }
  void ToFixed() { *this = AsFixed(); }
  [[nodiscard]] Matrix AsFloat() const;
  [[nodiscard]] Matrix AsFixed() const;

  // b and c are exactly 0.
  bool IsDiagonal() const { return isFloat ? b.real == 0 && c.real == 0 : (b.fixed | c.fixed) == 0; }
  // Axis-parallel lines do not stay so.
  bool IsNonRectilinear() const { return !IsDiagonal() && (GetA() != 0 || GetD() != 0); }
  // These two allow an error of 1/4096.
  bool IsPositiveScaleOnly() const;
  bool IsNearIdentityLinear() const;

  [[nodiscard]] Point TransformPoint(Point p) const { return TransformVector(p) + Point{tx, ty}; }
  [[nodiscard]] Point TransformVector(Point v) const {
    if (isFloat) return TransformFloat(static_cast<float>(v.x), static_cast<float>(v.y));
    return {Fixed::Mul(a.fixed, v.x) + Fixed::Mul(c.fixed, v.y),
            Fixed::Mul(b.fixed, v.x) + Fixed::Mul(d.fixed, v.y)};
  }
  // The mean effect on a length, such as a line's width; a positive length stays positive.
  [[nodiscard]] int32_t TransformLength(int32_t length) const;

  Decomposition Decompose() const;
  // Whether scaling and rotating alone cannot give this matrix.
  bool HasSkew() const;

  // A singular matrix that is not diagonal inverts to the version's identity.
  [[nodiscard]] static Matrix Invert(const Matrix& m, int version);

  // Applies first, then second. The result is float when either is.
  template <typename First, typename Second>
  [[nodiscard]] static Matrix Concat(First&& first, Second&& second) {
    if (!first.isFloat && !second.isFloat) return ConcatFixed(first, second);
    Convert(first, true);
    Convert(second, true);
    return ConcatToFloat(first, second);
  }
  [[nodiscard]] static Matrix ConcatToFloat(const Matrix& first, const Matrix& second);

  template <typename From, typename To>
  [[nodiscard]] static Matrix Interpolate(From&& from, To&& to, int32_t ratio, int version) {
    Convert(from, UsesFloat(version));
    Convert(to, UsesFloat(version));
    return Blend(from, to, ratio, UsesFloat(version));
  }

  // Compares a to d only, in the version's form; the tolerance is in that form's units.
  template <typename Left, typename Right>
  static bool NearEquals(Left&& m, Right&& n, double tolerance, int version) {
    Convert(m, UsesFloat(version));
    Convert(n, UsesFloat(version));
    return LinearPartsNear(m, n, tolerance, UsesFloat(version));
  }
  // These compare the translations too.
  static bool NearEqualsFixed(const Matrix& m, const Matrix& n, int32_t tolerance);
  static bool NearEqualsFloat(const Matrix& m, const Matrix& n, float tolerance);

 private:
  static constexpr Element Real(double value) { return {.real = static_cast<float>(value)}; }
  static uint32_t Bits(Element e) { return std::bit_cast<uint32_t>(e); }
  double Get(Element e) const { return isFloat ? e.real : Fixed::ToDouble(e.fixed); }
  Element InOwnForm(double value) const { return isFloat ? Real(value) : Element{Fixed::FromDouble(value)}; }

  Point TransformFloat(double x, double y) const {
    if (IsDiagonal()) return {RoundFloatToInt32(x * a.real), RoundFloatToInt32(y * d.real)};
    return {RoundFloatToInt32(x * a.real + y * c.real), RoundFloatToInt32(y * d.real + x * b.real)};
  }

  static void Convert(Matrix& m, bool toFloat) {
    if (m.isFloat != toFloat) m = toFloat ? m.AsFloat() : m.AsFixed();
  }
  static void Convert(const Matrix&, bool) {}
  static Matrix ConcatFixed(const Matrix& first, const Matrix& second);
  static Matrix Blend(const Matrix& from, const Matrix& to, int32_t ratio, bool inFloat);
  static bool LinearPartsNear(const Matrix& m, const Matrix& n, double tolerance, bool inFloat);
};

// An all-float copy, for mapping points without rounding them to twips.
struct MatrixF {
  float a = 1;
  float b = 0;
  float c = 0;
  float d = 1;
  float tx = 0;
  float ty = 0;

  static MatrixF FromMatrix(const Matrix& m);
  [[nodiscard]] PointF TransformPoint(PointF p) const {
    return {static_cast<float>(double{c} * p.y + double{a} * p.x + tx),
            static_cast<float>(double{b} * p.x + double{d} * p.y + ty)};
  }
};

}  // namespace lirra
