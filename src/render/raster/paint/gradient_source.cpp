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

class GradientSource : public FillSource {
 public:
  GradientSource(const GradientRecord& record, std::shared_ptr<const GradientRamp> ramp)
      : inverse_(record.inverse.AsFixed()), spread_(record.spread), ramp_(std::move(ramp)) {}

 protected:
  Point Map(int x, int y) const { return inverse_.TransformPoint({x * 256, y * 256}); }
  Point Step() const { return {inverse_.a.fixed >> 8, inverse_.b.fixed >> 8}; }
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
      case GradientSpread::Reflect: return Walk<GradientSpread::Reflect>(Map(x, y).x, count, out);
      case GradientSpread::Repeat: return Walk<GradientSpread::Repeat>(Map(x, y).x, count, out);
      default: return Walk<GradientSpread::Pad>(Map(x, y).x, count, out);
    }
  }

 private:
  static int Position(int32_t mappedX) { return (mappedX >> 15) + kRampEnd / 2; }

  template <GradientSpread kSpread>
  void Walk(int32_t mappedX, int count, Pixel* out) const {
    const Pixel* colors = ramp_->colors.data();
    const int32_t step = Step().x;
    for (int i = 0; i < count; ++i, mappedX += step) out[i] = colors[SpreadIndex(kSpread, Position(mappedX))];
  }
};

// It always pads: with another spread, a radial gradient is drawn as a focal one.
class RadialGradientSource final : public GradientSource {
 public:
  using GradientSource::GradientSource;

  Pixel ColorAt(int x, int y) const override { return ramp_->colors[Radius(Map(x, y))]; }

  // A radius changes little from pixel to pixel, so the root is guessed from the last two and then corrected.
  // Only where the squared radius is itself a square does the guess show: one from below stops short.
  void Generate(int x, int y, int count, Pixel* out) const override {
    constexpr int64_t kEndSquared = kRampEnd * kRampEnd;
    const Pixel* colors = ramp_->colors.data();
    const Point step = Step();
    Point at = Map(x, y);
    int radius = Radius(at);
    int previous = radius;
    for (int i = 0; i < count; ++i, at = at + step) {
      const int64_t u = at.x >> kRadiusShift;
      const int64_t v = at.y >> kRadiusShift;
      const int squared = static_cast<int>(std::min(u * u + v * v, kEndSquared));
      int root = static_cast<int>(std::sqrt(static_cast<float>(squared)));
      if (root * root == squared && root > 0 && root < kRampEnd && 2 * radius - previous < root) --root;
      previous = radius;
      radius = root;
      out[i] = colors[radius];
    }
  }

 private:
  static constexpr int kRadiusShift = 14;

  static int Radius(Point mapped) {
    return static_cast<int>(
        std::min<uint32_t>(static_cast<uint32_t>(Point::Length(mapped)) >> kRadiusShift, kRampEnd));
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

  Pixel ColorAt(int x, int y) const override {
    const Terms terms = TermsAt(x, y);
    return ColorAlongRay(terms.k + std::sqrt(terms.radicand));
  }

  void Generate(int x, int y, int count, Pixel* out) const override {
    constexpr int kExactStretch = 16;
    auto [u, v, k, radicand] = TermsAt(x, y);
    const double du = inverse_.a.fixed * kUnit / 256;
    const double dv = inverse_.b.fixed * kUnit / 256;
    const double dk = du * focus_ * e_;
    const double curvature = e_ * (du * du + dv * dv) + dk * dk;
    double difference = 2 * e_ * (u * du + v * dv) + 2 * k * dk + curvature;
    double root = 0;
    for (int i = 0; i < count; ++i) {
      // Refining the previous root goes astray where the root more than doubles, as it does at the focus.
      const double squared = std::max(radicand, 0.0);
      if (((count - i) & kExactStretch) != 0 || squared >= 4 * root * root) {
        root = std::sqrt(squared);
      } else {
        root = (root + squared / root) / 2;
        root = (root + squared / root) / 2;
      }
      out[i] = ColorAlongRay(k + root);
      k += dk;
      radicand += difference;
      difference += 2 * curvature;
    }
  }

 private:
  static constexpr int kMaxFocalRatio = 250;
  static constexpr double kUnit = 0x1p-22;

  struct Terms {
    double u;
    double v;
    double k;
    double radicand;
  };

  Terms TermsAt(int x, int y) const {
    const Point mapped = Map(x, y);
    const double u = mapped.x * kUnit - focus_;
    const double v = mapped.y * kUnit;
    const double k = focus_ * e_ * u;
    return {u, v, k, e_ * (u * u + v * v) + k * k};
  }

  Pixel ColorAlongRay(double position) const { return ColorFor(RoundToInt32(position * kRampEnd)); }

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
