#include "render/raster/compositing.h"

#include <algorithm>

#include "render/raster/color_transform.h"

namespace lirra {
namespace {

constexpr int Div255(int x) { return (x + (x >> 8) + 1) >> 8; }

// s and d are one channel of the source and of the backdrop, sa and da their alphas.
template <BlendMode kMode>
constexpr int BlendChannel(int s, int d, int sa, int da) {
  switch (kMode) {
    case BlendMode::Multiply: return Div255(s * (d + 255 - da) + d * (255 - sa));
    case BlendMode::Screen: return s + d - Div255(s * d);
    case BlendMode::Lighten: return std::max(s + Div255((255 - sa) * d), d + Div255((255 - da) * s));
    case BlendMode::Darken: return std::min(s + Div255((255 - sa) * d), d + Div255((255 - da) * s));
    case BlendMode::Difference: return s + d - 2 * Div255(std::min(s * da, d * sa));
    case BlendMode::Add: return s + d;
    case BlendMode::Subtract: return d - s;
    case BlendMode::Invert: return d + sa - 2 * Div255(sa * d);
    default: {
      const bool screens = kMode == BlendMode::Overlay ? d > da >> 1 : s > sa >> 1;
      return screens ? s + d + Div255((sa - 2 * s) * d + (s - sa) * da)
                     : Div255((2 * d - da + 255) * s + (255 - sa) * d);
    }
  }
}

template <BlendMode kMode>
void BlendSeparable(const Pixel* source, Pixel* backdrop, int count) {
  constexpr bool kAddsAlpha = kMode == BlendMode::Add || kMode == BlendMode::Subtract;
  for (int i = 0; i < count; ++i) {
    const Pixel s = source[i];
    const Pixel d = backdrop[i];
    const int sa = AlphaOf(s);
    const int da = AlphaOf(d);
    const int alpha = kAddsAlpha ? std::min(255, sa + da) : sa + Div255(da * (255 - sa));
    backdrop[i] = MakePixel(ClampByte(BlendChannel<kMode>(RedOf(s), RedOf(d), sa, da)),
                            ClampByte(BlendChannel<kMode>(GreenOf(s), GreenOf(d), sa, da)),
                            ClampByte(BlendChannel<kMode>(BlueOf(s), BlueOf(d), sa, da)), alpha);
  }
}

void ScaleBySourceAlpha(const Pixel* source, Pixel* backdrop, int count, bool inverted) {
  for (int i = 0; i < count; ++i) {
    const int alpha = inverted ? 255 - AlphaOf(source[i]) : AlphaOf(source[i]);
    backdrop[i] = Narrow(Widen(backdrop[i]) * ((alpha * 257 + 1) >> 8), 8);
  }
}

}  // namespace

void BlendSpan(const Pixel* source, Pixel* backdrop, int count, BlendMode mode) {
  switch (mode) {
    case BlendMode::Multiply: return BlendSeparable<BlendMode::Multiply>(source, backdrop, count);
    case BlendMode::Screen: return BlendSeparable<BlendMode::Screen>(source, backdrop, count);
    case BlendMode::Lighten: return BlendSeparable<BlendMode::Lighten>(source, backdrop, count);
    case BlendMode::Darken: return BlendSeparable<BlendMode::Darken>(source, backdrop, count);
    case BlendMode::Difference: return BlendSeparable<BlendMode::Difference>(source, backdrop, count);
    case BlendMode::Add: return BlendSeparable<BlendMode::Add>(source, backdrop, count);
    case BlendMode::Subtract: return BlendSeparable<BlendMode::Subtract>(source, backdrop, count);
    case BlendMode::Invert: return BlendSeparable<BlendMode::Invert>(source, backdrop, count);
    case BlendMode::Alpha: return ScaleBySourceAlpha(source, backdrop, count, false);
    case BlendMode::Erase: return ScaleBySourceAlpha(source, backdrop, count, true);
    case BlendMode::Overlay: return BlendSeparable<BlendMode::Overlay>(source, backdrop, count);
    case BlendMode::HardLight: return BlendSeparable<BlendMode::HardLight>(source, backdrop, count);
    default: return AlphaOverSpan(source, backdrop, count);
  }
}

}  // namespace lirra
