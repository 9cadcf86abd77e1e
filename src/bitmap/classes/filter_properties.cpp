#include "bitmap/classes/filter_properties.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

#include "bitmap/bitmap_script.h"
#include "bitmap/data/bitmap_data.h"
#include "builtins/geometry/geometry_objects.h"
#include "player/player.h"
#include "script/objects/native_call.h"

namespace lirra::FilterProperties {
namespace {

constexpr double kOneByteOfAlpha = 0.00392156862745098;
constexpr int32_t kMaxKernelSide = 15;

// NaN is as low as can be.
double Within(double value, double low, double high) { return value > low ? std::min(value, high) : low; }

template <typename Settings>
Settings& Part(BitmapFilter& filter) {
  if constexpr (std::is_same_v<Settings, BlurAmount>) {
    if (auto* blur = std::get_if<BlurFilter>(&filter.settings)) return *blur;
    return std::get<ShadowFilter>(filter.settings);
  } else {
    return std::get<Settings>(filter.settings);
  }
}

template <typename Settings, typename Value>
Value& Field(BitmapFilter& filter, Value Settings::*member) {
  return Part<Settings>(filter).*member;
}

// A member that reads as it is stored.
template <auto kMember, auto kConvert>
constexpr FilterProperty Stored() {
  return {[](NativeCall& call, BitmapFilter& filter) { call.Return(Field(filter, kMember)); },
          [](NativeCall& call, int i, BitmapFilter& filter) { Field(filter, kMember) = kConvert(call, i); }};
}

bool ToFlag(NativeCall& call, int i) { return call.Bool(i); }
double ToDouble(NativeCall& call, int i) { return call.Number(i); }
float ToFloat(NativeCall& call, int i) { return static_cast<float>(call.Number(i)); }
double ToBlur(NativeCall& call, int i) { return Within(call.Number(i), 0, 255); }
int32_t ToQuality(NativeCall& call, int i) { return std::clamp(call.Int(i), 0, 15); }
float ToMapScale(NativeCall& call, int i) {
  const double scale = call.Number(i);
  return std::isnan(scale) ? 0 : static_cast<float>(Within(scale, -65535, 65535));
}

uint32_t& MainColor(BitmapFilter& filter) {
  if (auto* convolution = std::get_if<ConvolutionFilter>(&filter.settings)) return convolution->color;
  if (auto* displacement = std::get_if<DisplacementMapFilter>(&filter.settings)) return displacement->color;
  return Part<ShadowFilter>(filter).color;
}

uint32_t& SecondColor(BitmapFilter& filter) { return Part<ShadowFilter>(filter).color2; }

template <auto kColorOf>
constexpr FilterProperty RgbOf() {
  return {[](NativeCall& call, BitmapFilter& filter) { call.Return(kColorOf(filter) & ~kOpaqueAlpha); },
          [](NativeCall& call, int i, BitmapFilter& filter) {
            const uint32_t rgb = call.Int(i) & ~kOpaqueAlpha;
            kColorOf(filter) = (kColorOf(filter) & kOpaqueAlpha) | rgb;
          }};
}

template <auto kColorOf>
constexpr FilterProperty AlphaOfColor() {
  return {
      [](NativeCall& call, BitmapFilter& filter) { call.Return((kColorOf(filter) >> 24) * kOneByteOfAlpha); },
      [](NativeCall& call, int i, BitmapFilter& filter) {
        const auto alpha = static_cast<uint32_t>(Within(call.Number(i), 0, 1) * 255);
        kColorOf(filter) = (kColorOf(filter) & ~kOpaqueAlpha) | alpha << 24;
      }};
}

template <typename Element>
void ReturnArray(NativeCall& call, size_t count, Element element) {
  ScriptObject* array = call.player.NewArrayObject(static_cast<uint32_t>(count));
  for (size_t i = 0; i < count; ++i) array->ArrayPush(MakeValue(call.player, element(i)));
  call.Return(array);
}

void FloatsToScriptArray(NativeCall& call, std::span<const float> floats) {
  ReturnArray(call, floats.size(), [&](size_t i) { return double{floats[i]}; });
}

// Missing elements are 0.
std::vector<float> ScriptArrayToFloats(Player& player, const ScriptObject& array, int32_t count) {
  std::vector<float> floats(count);
  for (int32_t i = 0; i < std::min(count, array.GetLength()); ++i)
    floats[i] = static_cast<float>(array.ArrayGetAt(i).ToNumber(player));
  return floats;
}

GradientStops& StopsOf(BitmapFilter& filter) { return Part<ShadowFilter>(filter).stops; }

void SetStopColors(NativeCall& call, int argument, BitmapFilter& filter) {
  const ScriptObject* array = call.Arg(argument).ObjectOrNull();
  if (!array) return;
  GradientStops& stops = StopsOf(filter);
  stops.count = static_cast<uint8_t>(std::clamp(array->GetLength(), 0, GradientStops::kMaxCount));
  for (int i = 0; i < stops.count; ++i) {
    Rgba8 color = Rgba8::FromPixel(array->ArrayGetAt(i).ToInt32(call.player));
    color.alpha = stops.colors[i].alpha;
    stops.colors[i] = color;
  }
}

void SetStopAlphas(NativeCall& call, int argument, BitmapFilter& filter) {
  const ScriptObject* array = call.Arg(argument).ObjectOrNull();
  GradientStops& stops = StopsOf(filter);
  for (int i = 0; array && i < stops.count; ++i) {
    const double alpha = i < array->GetLength() ? array->ArrayGetAt(i).ToNumber(call.player) : 1;
    stops.colors[i].alpha = static_cast<uint8_t>(Within(alpha * 255 + 0.5, 0, 255));
  }
}

void SetStopRatios(NativeCall& call, int argument, BitmapFilter& filter) {
  const ScriptObject* array = call.Arg(argument).ObjectOrNull();
  if (!array) return;
  GradientStops& stops = StopsOf(filter);
  stops.count = static_cast<uint8_t>(std::clamp<int32_t>(array->GetLength(), 0, stops.count));
  for (int i = 0; i < stops.count; ++i) {
    stops.ratios[i] = static_cast<uint8_t>(std::clamp(array->ArrayGetAt(i).ToInt32(call.player), 0, 255));
  }
}

template <auto kSide>
constexpr FilterProperty KernelSide() {
  return {[](NativeCall& call, BitmapFilter& filter) { call.Return(Field(filter, kSide)); },
          [](NativeCall& call, int i, BitmapFilter& filter) {
            Field(filter, kSide) = std::clamp(call.Int(i), 0, kMaxKernelSide);
            auto& convolution = Part<ConvolutionFilter>(filter);
            convolution.SetMatrixSize(convolution.matrixX, convolution.matrixY);
          }};
}

void SetKernel(NativeCall& call, int argument, BitmapFilter& filter, int32_t limit) {
  auto& convolution = Part<ConvolutionFilter>(filter);
  const ScriptObject* array = call.Arg(argument).ObjectOrNull();
  convolution.matrix =
      array ? ScriptArrayToFloats(call.player, *array, std::clamp(array->GetLength(), 0, limit))
            : std::vector<float>();
  convolution.SetMatrixSize(convolution.matrixX, convolution.matrixY);
}

void GetMapBitmap(NativeCall& call, BitmapFilter& filter) {
  const auto map = std::static_pointer_cast<BitmapData>(Part<DisplacementMapFilter>(filter).mapBitmap);
  if (!map) return;
  const ScriptValue one = MakeValue(call.player, 1);
  const ScriptValue made = GeometryObjects::Construct(call, "lirra.display.BitmapData", {one, one});
  auto* peer = made.ObjectOrNull() ? made.ObjectOrNull()->PeerAs<BitmapDataPeer>() : nullptr;
  if (!peer) return;
  peer->bitmap = map;
  call.result = made;
}

void SetMapBitmap(NativeCall& call, int argument, BitmapFilter& filter) {
  std::shared_ptr<BitmapData> map = Native::ValueToBitmapSurface(call, call.Arg(argument));
  if (!map) return;
  Part<DisplacementMapFilter>(filter).mapBitmap = std::move(map);
  Part<DisplacementMapFilter>(filter).ForgetDeviation();
}

template <auto kComponent>
constexpr FilterProperty MapComponent() {
  return {[](NativeCall& call, BitmapFilter& filter) { call.Return(Field(filter, kComponent)); },
          [](NativeCall& call, int i, BitmapFilter& filter) {
            Field(filter, kComponent) = call.Int(i);
            Part<DisplacementMapFilter>(filter).ForgetDeviation();
          }};
}

}  // namespace

const FilterProperty kBlurX = Stored<&BlurAmount::blurX, ToBlur>();
const FilterProperty kBlurY = Stored<&BlurAmount::blurY, ToBlur>();
const FilterProperty kQuality = Stored<&BlurAmount::quality, ToQuality>();

const FilterProperty kColor = RgbOf<MainColor>();
const FilterProperty kAlpha = AlphaOfColor<MainColor>();
const FilterProperty kOpaqueColor = {nullptr, [](NativeCall& call, int i, BitmapFilter& filter) {
                                       MainColor(filter) = call.Int(i) | kOpaqueAlpha;
                                     }};

// ---- Shadows, glows and bevels ----

const FilterProperty kShadowColor = RgbOf<SecondColor>();
const FilterProperty kShadowAlpha = AlphaOfColor<SecondColor>();
const FilterProperty kDistance = Stored<&ShadowFilter::distance, ToDouble>();
const FilterProperty kInner = Stored<&ShadowFilter::inner, ToFlag>();
const FilterProperty kKnockout = Stored<&ShadowFilter::knockout, ToFlag>();

const FilterProperty kAngle = {[](NativeCall& call, BitmapFilter& filter) {
                                 call.Return(Part<ShadowFilter>(filter).angle * 57.29577951308232);
                               },
                               [](NativeCall& call, int i, BitmapFilter& filter) {
                                 Part<ShadowFilter>(filter).angle =
                                     std::fmod(call.Number(i), 360) * 0.017453292519943295;
                               }};

const FilterProperty kStrength = {
    [](NativeCall& call, BitmapFilter& filter) {
      call.Return(Part<ShadowFilter>(filter).strength / double{ShadowFilter::kUnitStrength});
    },
    [](NativeCall& call, int i, BitmapFilter& filter) {
      Part<ShadowFilter>(filter).strength =
          static_cast<int32_t>(Within(call.Number(i), 0, 255) * ShadowFilter::kUnitStrength);
    }};

const FilterProperty kHideObject = {
    [](NativeCall& call, BitmapFilter& filter) { call.Return(!Part<ShadowFilter>(filter).composite); },
    [](NativeCall& call, int i, BitmapFilter& filter) {
      Part<ShadowFilter>(filter).composite = !call.Bool(i);
    }};

const FilterProperty kType = {
    [](NativeCall& call, BitmapFilter& filter) {
      const auto& shadow = Part<ShadowFilter>(filter);
      call.Return(std::string_view(shadow.full ? "full" : shadow.inner ? "inner" : "outer"));
    },
    [](NativeCall& call, int i, BitmapFilter& filter) {
      const std::string type = call.Text(i);
      Part<ShadowFilter>(filter).inner = type == "inner";
      Part<ShadowFilter>(filter).full = type != "inner" && type != "outer";
    }};

const FilterProperty kColors = {
    [](NativeCall& call, BitmapFilter& filter) {
      const GradientStops& stops = StopsOf(filter);
      ReturnArray(call, stops.count, [&](size_t i) { return stops.colors[i].ToPixel() & ~kOpaqueAlpha; });
    },
    SetStopColors};

const FilterProperty kAlphas = {[](NativeCall& call, BitmapFilter& filter) {
                                  const GradientStops& stops = StopsOf(filter);
                                  ReturnArray(call, stops.count,
                                              [&](size_t i) { return stops.colors[i].alpha / 255.0; });
                                },
                                SetStopAlphas};

const FilterProperty kRatios = {[](NativeCall& call, BitmapFilter& filter) {
                                  const GradientStops& stops = StopsOf(filter);
                                  ReturnArray(call, stops.count,
                                              [&](size_t i) { return int{stops.ratios[i]}; });
                                },
                                SetStopRatios};

// ---- Convolution and color matrix ----

const FilterProperty kMatrixX = KernelSide<&ConvolutionFilter::matrixX>();
const FilterProperty kMatrixY = KernelSide<&ConvolutionFilter::matrixY>();
const FilterProperty kDivisor = Stored<&ConvolutionFilter::divisor, ToFloat>();
const FilterProperty kBias = Stored<&ConvolutionFilter::bias, ToFloat>();
const FilterProperty kPreserveAlpha = Stored<&ConvolutionFilter::preserveAlpha, ToFlag>();
const FilterProperty kClamp = Stored<&ConvolutionFilter::clamp, ToFlag>();

const FilterProperty kKernel = {[](NativeCall& call, BitmapFilter& filter) {
                                  FloatsToScriptArray(call, Part<ConvolutionFilter>(filter).matrix);
                                },
                                [](NativeCall& call, int i, BitmapFilter& filter) {
                                  SetKernel(call, i, filter, kMaxKernelSide * kMaxKernelSide);
                                }};

const FilterProperty kSizedKernel = {
    nullptr, [](NativeCall& call, int i, BitmapFilter& filter) {
      SetKernel(call, i, filter,
                Part<ConvolutionFilter>(filter).matrixX * Part<ConvolutionFilter>(filter).matrixY);
    }};

const FilterProperty kColorMatrix = {
    [](NativeCall& call, BitmapFilter& filter) {
      FloatsToScriptArray(call, Part<ColorMatrixFilter>(filter).matrix);
    },
    [](NativeCall& call, int i, BitmapFilter& filter) {
      auto& matrix = Part<ColorMatrixFilter>(filter).matrix;
      const ScriptObject* array = call.Arg(i).ObjectOrNull();
      if (array)
        std::ranges::copy(ScriptArrayToFloats(call.player, *array, static_cast<int32_t>(matrix.size())),
                          matrix.begin());
    }};

// ---- Displacement map ----

const FilterProperty kMapBitmap = {GetMapBitmap, SetMapBitmap};
const FilterProperty kComponentX = MapComponent<&DisplacementMapFilter::componentX>();
const FilterProperty kComponentY = MapComponent<&DisplacementMapFilter::componentY>();
const FilterProperty kScaleX = Stored<&DisplacementMapFilter::scaleX, ToMapScale>();
const FilterProperty kScaleY = Stored<&DisplacementMapFilter::scaleY, ToMapScale>();

const FilterProperty kMapPoint = {[](NativeCall& call, BitmapFilter& filter) {
                                    call.result = GeometryObjects::NewPoint(
                                        call, Part<DisplacementMapFilter>(filter).mapPoint);
                                  },
                                  [](NativeCall& call, int i, BitmapFilter& filter) {
                                    Point point;
                                    Part<DisplacementMapFilter>(filter).mapPoint =
                                        call.player.ValueToPoint(call.Arg(i), point) ? point : Point();
                                  }};

const FilterProperty kMode = {[](NativeCall& call, BitmapFilter& filter) {
                                call.Return(Part<DisplacementMapFilter>(filter).GetModeName());
                              },
                              [](NativeCall& call, int i, BitmapFilter& filter) {
                                Part<DisplacementMapFilter>(filter).SetModeByName(call.Text(i));
                              }};

}  // namespace lirra::FilterProperties
