#include "render/raster/gradient_ramp.h"

#include <algorithm>

#include "foundation/numbers/int_conversion.h"
#include "foundation/numbers/math.h"

namespace lirra {
namespace {

using GammaTable = std::array<uint8_t, 256>;

GammaTable MakeGammaTable(uint8_t (*curve)(int)) {
  GammaTable table;
  for (int i = 0; i < 256; ++i) table[i] = curve(i);
  return table;
}

// Decoding works in single precision throughout, so white comes out as 254 in linear light, and a
// linear-light gradient never quite reaches white. Movies have always been drawn that way.
uint8_t DecodeSrgb(int value) {
  const float x = static_cast<float>(value) * static_cast<float>(1 / 255.0);
  const float y =
      x <= 0.04045 ? x * 0.07739938f : static_cast<float>(Math::Pow((x + 0.055f) * 0.9478672985781991f, 2.4));
  return static_cast<uint8_t>(TruncateToInt32(y * 255.0f));
}

uint8_t EncodeSrgb(int value) {
  const double x = value * (1 / 255.0);
  const double y = x <= 0.003130805 ? 12.92 * x : 1.055 * Math::Pow(x, 0.4166666666666667) - 0.055;
  return static_cast<uint8_t>(TruncateToInt32(y * 255));
}

// Red, green, blue, alpha.
using StopColor = std::array<uint8_t, 4>;
constexpr int kColorChannels = 3;

StopColor UnpackStop(Rgba8 stop, bool linear) {
  StopColor color = {stop.red, stop.green, stop.blue, stop.alpha};
  if (linear) std::transform(color.begin(), color.begin() + kColorChannels, color.begin(), SrgbToLinear);
  return color;
}

}  // namespace

uint8_t SrgbToLinear(uint8_t value) {
  static const GammaTable kTable = MakeGammaTable(DecodeSrgb);
  return kTable[value];
}

uint8_t LinearToSrgb(uint8_t value) {
  static const GammaTable kTable = MakeGammaTable(EncodeSrgb);
  return kTable[value];
}

GradientRamp GradientRamp::Build(const GradientStops& stops, GradientInterpolation interpolation) {
  const bool linear = interpolation == GradientInterpolation::LinearRgb;
  const int count = std::min<int>(stops.count, GradientStops::kMaxCount);
  StopColor to = UnpackStop(stops.colors[0], linear);
  StopColor from = to;
  int start = 0;
  int end = stops.ratios[0];
  int nextStop = 1;

  GradientRamp ramp;
  for (int t = 0; t <= kLast; ++t) {
    // One stop to an entry: stops that share a ratio take effect on successive entries.
    if (end < t) {
      from = to;
      start = end;
      end = kLast;
      if (nextStop < count) {
        to = UnpackStop(stops.colors[nextStop], linear);
        end = stops.ratios[nextStop++];
      }
    }
    StopColor color = from;
    if (start < end) {
      const int at = std::min(t, end);
      for (int i = 0; i < 4; ++i) {
        color[i] = static_cast<uint8_t>((from[i] * (end - at) + to[i] * (at - start)) / (end - start));
      }
    }
    if (linear) std::transform(color.begin(), color.begin() + kColorChannels, color.begin(), LinearToSrgb);
    ramp.colors[t] = Premultiply(color[0], color[1], color[2], color[3]);
  }
  return ramp;
}

}  // namespace lirra
