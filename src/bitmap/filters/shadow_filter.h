// Drop shadow, glow, bevel and their two gradient forms are one filter. It blurs the source's alpha, samples
// that at an offset, colors each sample and combines the result with the source. A bevel samples on both
// sides and colors the difference.
#pragma once

#include "bitmap/filters/box_blur.h"
#include "bitmap/filters/filter_kind.h"
#include "render/raster/gradient_ramp.h"

namespace lirra {

struct ShadowFilter : BlurAmount {
  static constexpr int32_t kUnitStrength = 256;

  bool operator==(const ShadowFilter& other) const = default;
  bool IsBevel() const { return kind == FilterKind::Bevel || kind == FilterKind::GradientBevel; }
  bool IsGradient() const { return kind == FilterKind::GradientGlow || kind == FilterKind::GradientBevel; }
  Rect OutputRect(const Rect& input, const FilterSpace& space) const;
  // False for a destination without alpha, and for an area that is too large with its margins.
  bool Apply(const FilterJob& job) const;

  FilterKind kind = FilterKind::DropShadow;
  uint32_t color = kOpaqueAlpha;   // Not premultiplied. Of a bevel, the highlight,
  uint32_t color2 = kOpaqueAlpha;  // and this its shadow.
  GradientStops stops;             // Those beyond the count are compared too.
  int32_t strength = kUnitStrength;
  double angle = 0;  // In radians.
  double distance = 0;
  bool inner = false;
  bool knockout = false;  // The source's shape is cut out of the effect.
  bool composite = true;  // The source is shown with the effect.
  bool full = false;      // The effect lies over the source, and around it.
};

}  // namespace lirra
