#include "render/raster/paint/gradient_source.h"

#include <algorithm>
#include <cmath>

#include "render/raster/fill_records.h"

namespace lirra {
namespace {

constexpr int kRampEnd = GradientRamp::kLast;

int SpreadIndex(GradientSpread spread, int t) {
  if (spread == GradientSpread::Reflect) return (t & kRampEnd ? ~t : t) & 0xFF;
  if (spread == GradientSpread::Repeat) return t & 0xFF;
  return std::clamp(t, 0, kRampEnd);
}

// Steps along a row through the gradient's space. It keeps every bit, so that a pixel has the same color
// wherever its span begins, and a partial repaint leaves no seam.
class RowWalk {
 public:
  RowWalk(const Matrix& inverse, int x, int y)
      : rowStart_(inverse.TransformPoint({0, y * kPixel})),
        dx_(int64_t{inverse.a.fixed} * kPixel),
        dy_(int64_t{inverse.b.fixed} * kPixel),
        x_(dx_ * x + Fixed::kHalf),
        y_(dy_ * x + Fixed::kHalf) {}

  Point Next() {
    const Point along{static_cast<int32_t>(x_ >> Fixed::kShift), static_cast<int32_t>(y_ >> Fixed::kShift)};
    x_ += dx_;
    y_ += dy_;
    return rowStart_ + along;
  }

 private:
  static constexpr int kPixel = 256;

  Point rowStart_;
  int64_t dx_, dy_;
  int64_t x_, y_;
};

class GradientSource : public FillSource {
 public:
  GradientSource(const GradientRecord& record, std::shared_ptr<const GradientRamp> ramp)
      : inverse_(record.inverse.AsFixed()), spread_(record.spread), ramp_(std::move(ramp)) {}

 protected:
  Point Map(int x, int y) const { return RowWalk(inverse_, x, y).Next(); }
  Pixel ColorFor(int t) const { return ramp_->colors[SpreadIndex(spread_, t)]; }

  Matrix inverse_;
  GradientSpread spread_;
  std::shared_ptr<const GradientRamp> ramp_;
};

class LinearGradientSource final : public GradientSource {
 public:
  using GradientSource::GradientSource;

  Pixel ColorAt(int x, int y) const override { return ColorFor(Position(Map(x, y).x)); }

  void Generate(int x, int y, int count, Pixel* out) const override {
    switch (spread_) {
      case GradientSpread::Reflect: return Walk<GradientSpread::Reflect>({inverse_, x, y}, count, out);
      case GradientSpread::Repeat: return Walk<GradientSpread::Repeat>({inverse_, x, y}, count, out);
      default: return Walk<GradientSpread::Pad>({inverse_, x, y}, count, out);
    }
  }

 private:
  static int Position(int32_t mappedX) { return (mappedX >> 15) + kRampEnd / 2; }

  template <GradientSpread kSpread>
  void Walk(RowWalk row, int count, Pixel* out) const {
    const Pixel* colors = ramp_->colors.data();
    for (int i = 0; i < count; ++i) out[i] = colors[SpreadIndex(kSpread, Position(row.Next().x))];
  }
};

// It always pads: with another spread, a radial gradient is drawn as a focal one.
class RadialGradientSource final : public GradientSource {
 public:
  using GradientSource::GradientSource;

  Pixel ColorAt(int x, int y) const override { return ramp_->colors[Radius(Map(x, y))]; }

  void Generate(int x, int y, int count, Pixel* out) const override {
    const Pixel* colors = ramp_->colors.data();
    RowWalk row(inverse_, x, y);
    for (int i = 0; i < count; ++i) out[i] = colors[Radius(row.Next())];
  }

 private:
  static int Radius(Point mapped) {
    constexpr int kRadiusShift = 14;
    constexpr int64_t kEndSquared = kRampEnd * kRampEnd;
    const int64_t u = mapped.x >> kRadiusShift;
    const int64_t v = mapped.y >> kRadiusShift;
    const auto squared = static_cast<int>(std::min(u * u + v * v, kEndSquared));
    return static_cast<int>(std::sqrt(static_cast<float>(squared)));
  }
};

// The position is how far a pixel lies along the ray from the focus (f, 0) to the unit circle:
// k + sqrt(e (u² + v²) + k²), where (u, v) is measured from the focus, e = 1 / (1 - f²) and k = f e u.
class FocalGradientSource final : public GradientSource {
 public:
  FocalGradientSource(const GradientRecord& record, std::shared_ptr<const GradientRamp> ramp, int focalRatio)
      : GradientSource(record, std::move(ramp)),
        focus_(std::clamp(focalRatio, -kMaxFocalRatio, kMaxFocalRatio) / 256.0),
        e_(1 / (1 - focus_ * focus_)) {}

  Pixel ColorAt(int x, int y) const override { return ColorOf(Map(x, y)); }

  void Generate(int x, int y, int count, Pixel* out) const override {
    RowWalk row(inverse_, x, y);
    for (int i = 0; i < count; ++i) out[i] = ColorOf(row.Next());
  }

 private:
  static constexpr int kMaxFocalRatio = 250;
  static constexpr double kUnit = 0x1p-22;

  Pixel ColorOf(Point mapped) const {
    const double u = mapped.x * kUnit - focus_;
    const double v = mapped.y * kUnit;
    const double k = focus_ * e_ * u;
    return ColorFor(RoundToInt32((k + std::sqrt(e_ * (u * u + v * v) + k * k)) * kRampEnd));
  }

  double focus_;
  double e_;
};

}  // namespace

std::unique_ptr<FillSource> MakeGradientSource(const GradientRecord& record,
                                               std::shared_ptr<const GradientRamp> ramp) {
  if (record.type == GradientType::Focal) {
    return std::make_unique<FocalGradientSource>(record, std::move(ramp), record.focalRatio);
  }
  if (record.type != GradientType::Radial)
    return std::make_unique<LinearGradientSource>(record, std::move(ramp));
  if (record.spread == GradientSpread::Reflect || record.spread == GradientSpread::Repeat) {
    return std::make_unique<FocalGradientSource>(record, std::move(ramp), 0);
  }
  return std::make_unique<RadialGradientSource>(record, std::move(ramp));
}

}  // namespace lirra
