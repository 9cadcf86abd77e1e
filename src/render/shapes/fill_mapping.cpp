#include "render/shapes/fill_mapping.h"

#include <algorithm>
#include <optional>
#include <span>
#include <utility>

#include "render/raster/fill_records.h"
#include "render/raster/raster_context.h"

namespace lirra {
namespace {

constexpr Rgba8 kBrokenFillColor{255, 0, 0, 255};

Matrix WithTranslationTimes(Matrix matrix, int32_t factor) {
  matrix.tx *= factor;
  matrix.ty *= factor;
  return matrix;
}

Matrix WithFixedTranslation(const Matrix& matrix) { return WithTranslationTimes(matrix, Fixed::kOne); }

// One matrix after another in double precision, without rounding the translation.
struct ExactProduct {
  ExactProduct(const Matrix& m, const Matrix& n, double scale)
      : a(scale * (m.GetA() * n.GetA() + m.GetB() * n.GetC())),
        b(scale * (m.GetA() * n.GetB() + m.GetB() * n.GetD())),
        c(scale * (m.GetC() * n.GetA() + m.GetD() * n.GetC())),
        d(scale * (m.GetC() * n.GetB() + m.GetD() * n.GetD())),
        tx(scale * (m.tx * n.GetA() + m.ty * n.GetC() + n.tx)),
        ty(scale * (m.tx * n.GetB() + m.ty * n.GetD() + n.ty)) {}

  double a, b, c, d, tx, ty;
};

int32_t RoundToFixed(double value) { return RoundToInt32(value * Fixed::kOne); }

Matrix InvertFillInFloat(const Matrix& object, const Matrix& fill, int factor) {
  const ExactProduct m(fill.AsFloat(), object.AsFloat(), 1.0 / factor);
  const double determinant = m.a * m.d - m.b * m.c;
  if (determinant == 0) return {};
  const auto element = [determinant](double value) { return RoundToFixed(value / determinant); };
  return Matrix::FromFixed(element(m.d), element(-m.b), element(-m.c), element(m.a), element(m.c * m.ty - m.d * m.tx),
                           element(m.b * m.tx - m.a * m.ty));
}

// Old content loses the fill's own rotation unless the object is turned as well.
Matrix InvertFillInFixed(const Matrix& object, const Matrix& fill, int factor, int version) {
  if (!object.IsDiagonal()) {
    const Matrix toPixels = Matrix::Concat(object, Matrix::ScaleFixed(Fixed::kOne / factor, Fixed::kOne / factor));
    return Matrix::Invert(Matrix::Concat(WithFixedTranslation(fill), WithFixedTranslation(toPixels)), version);
  }
  const Matrix scaleOnly = Matrix::FromFixed(fill.a.fixed, 0, 0, fill.d.fixed, fill.tx, fill.ty);
  const Matrix m = Matrix::Concat(WithFixedTranslation(scaleOnly), WithFixedTranslation(object));
  const Matrix toPixels = Matrix::FromFixed(m.a.fixed / factor, 0, 0, m.d.fixed / factor, m.tx / factor, m.ty / factor);
  return toPixels.a.fixed == 0 || toPixels.d.fixed == 0 ? Matrix{} : Matrix::Invert(toPixels, version);
}

// The product has a 16.16 translation, even where the bitmap's own is too large to be made one.
Matrix ConcatBitmapMatrix(const Matrix& bitmap, const Matrix& shape, int version) {
  if (std::max(SaturatingAbs(bitmap.tx), SaturatingAbs(bitmap.ty)) <= INT16_MAX) {
    return Matrix::Concat(WithFixedTranslation(bitmap), WithFixedTranslation(shape));
  }
  const ExactProduct m(bitmap, shape, 1);
  const Matrix product = Matrix::FromFloat(m.a, m.b, m.c, m.d, RoundToFixed(m.tx), RoundToFixed(m.ty));
  return Matrix::UsesFloat(version) ? product : product.AsFixed();
}

bool WrapsAround(const GradientRecord& gradient) {
  return gradient.spread == GradientSpread::Reflect || gradient.spread == GradientSpread::Repeat;
}

// The way of one fill's matrix to the target.
class FillRoute {
 public:
  FillRoute(const FillMapping& mapping, const FillBounds& bounds) : mapping_(mapping), version_(mapping.context.ContentVersion()) {
    if (!bounds.plain.IsEmpty() && !bounds.gridMapped.IsEmpty()) {
      stretch_ = Matrix::FromRectMapping(bounds.plain, bounds.gridMapped, version_);
    }
  }

  void Invert(GradientRecord& gradient) const {
    constexpr int32_t kUnit = 256;
    const int32_t ownUnit = WrapsAround(gradient) ? kUnit - 1 : kUnit;
    const Matrix inShape = WithTranslationTimes(InShape(gradient.matrix), ownUnit);
    const int32_t stretchUnit = mapping_.stretchesLikeTheObject ? kUnit : ownUnit;
    gradient.inverse =
        Inverse(Matrix::Concat(inShape, WithTranslationTimes(ShapeMatrix(), kUnit)), stretchUnit);
  }

  void Invert(BitmapFillRecord& bitmap) const {
    bitmap.inverse = !stretch_ && mapping_.movieVersion >= 8
                         ? InvertFillMatrix(mapping_.shape, bitmap.matrix, mapping_.context)
                         : Inverse(ConcatBitmapMatrix(InShape(bitmap.matrix), ShapeMatrix(), version_), Fixed::kOne);
  }

 private:
  // Before version 7 the sub-pixel part of a shape's position does not reach its fills.
  bool ScalesDownLast() const { return mapping_.movieVersion >= 7; }

  Matrix InShape(const Matrix& fill) const {
    return stretch_ && mapping_.measuredInShape ? Matrix::ConcatToFloat(fill, *stretch_) : fill;
  }
  Matrix ShapeMatrix() const { return ScalesDownLast() ? mapping_.shape : mapping_.context.ScaleMatrix(mapping_.shape); }
  Matrix Inverse(Matrix onDevice, int32_t translationUnit) const {
    if (stretch_ && !mapping_.measuredInShape) {
      onDevice = Matrix::ConcatToFloat(onDevice, WithTranslationTimes(*stretch_, translationUnit));
    }
    if (ScalesDownLast()) onDevice = mapping_.context.ScaleMatrix(onDevice);
    return Matrix::Invert(onDevice, version_).AsFixed();
  }

  const FillMapping& mapping_;
  int version_;
  std::optional<Matrix> stretch_;
};

}  // namespace

Matrix InvertFillMatrix(const Matrix& object, const Matrix& fill, const RasterContext& context) {
  const int version = context.ContentVersion();
  if (Matrix::UsesFloat(version)) return InvertFillInFloat(object, fill, context.Factor());
  return InvertFillInFixed(object.AsFixed(), fill.AsFixed(), context.Factor(), version);
}

void MakeGradientFill(RasterFill& fill, const GradientRecord& gradient, const ColorTransform& transform) {
  fill.SetColor(kBrokenFillColor);
  fill.SetKind(FillKind::Gradient);
  GradientRecord& record = fill.Gradient() = gradient;
  // Only the focal sampler can wrap around.
  if (record.type == GradientType::Radial && WrapsAround(record)) record.type = GradientType::Focal;
  if (!transform.IsIdentity()) transform.ApplyToGradientStops(record.stops);
  const auto colors = std::span(record.stops.colors).first(record.stops.count);
  fill.translucent = colors.empty() || std::any_of(colors.begin(), colors.end(), [](Rgba8 color) { return color.alpha != 255; });
}

void MakeBitmapFill(RasterFill& fill, BitmapFillRecord bitmap) {
  fill.SetColor(kBrokenFillColor);
  if (!bitmap.source.CanBeSampled()) return;
  fill.SetKind(FillKind::Bitmap);
  fill.translucent = bitmap.source.HasAlpha() || bitmap.colorTransform.ReducesAlpha();
  fill.Bitmap() = std::move(bitmap);
}

void FillMapping::InvertAll(const FillList& fills) const {
  for (const auto& fill : fills) {
    if (fill->Kind() == FillKind::Gradient) FillRoute(*this, fill->Bounds()).Invert(fill->Gradient());
    if (fill->Kind() == FillKind::Bitmap) FillRoute(*this, fill->Bounds()).Invert(fill->Bitmap());
  }
}

}  // namespace lirra
