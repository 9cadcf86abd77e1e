// The classes of lirra.filters. Method 0 is the constructor, and a getter and a setter follow for each
// property.

#include <initializer_list>
#include <numeric>

#include "bitmap/classes/filter_properties.h"
#include "bitmap/filter_script.h"
#include "builtins/native_dispatch.h"
#include "player/player.h"
#include "script/objects/native_call.h"

namespace lirra {
namespace {

using PropertyList = std::initializer_list<FilterProperty>;

// Null unless the call is a construction.
FilterPeer* ConstructFilter(NativeCall& call, BitmapFilter filter, PropertyList arguments) {
  if (!call.constructing || !call.This()) return nullptr;
  // Until it is whole, scripts that the conversions run cannot get at it.
  int index = 0;
  for (const FilterProperty& property : arguments) {
    if (call.Has(index)) property.set(call, index, filter);
    ++index;
  }
  return call.NewThisPeer<FilterPeer>(std::move(filter));
}

void AccessFilter(NativeCall& call, std::initializer_list<FilterKind> kinds, PropertyList accessors) {
  auto* peer = call.ThisPeer<FilterPeer>();
  const auto accessor = static_cast<size_t>(call.methodIndex - 1);
  if (!peer || std::ranges::count(kinds, peer->filter.KindId()) == 0 || accessor >= 2 * accessors.size())
    return;
  const FilterProperty& property = accessors.begin()[accessor / 2];
  accessor % 2 == 0 ? property.get(call, peer->filter) : property.set(call, 0, peer->filter);
}

void RunFilterClass(NativeCall& call, BitmapFilter defaults, PropertyList arguments, PropertyList accessors) {
  if (call.methodIndex != 0) return AccessFilter(call, {defaults.KindId()}, accessors);
  ConstructFilter(call, std::move(defaults), arguments);
}

ShadowFilter DefaultShadow(FilterKind kind) {
  ShadowFilter shadow;
  shadow.kind = kind;
  shadow.distance = 4;
  shadow.angle = 0.785398163;
  shadow.inner = kind != FilterKind::DropShadow;
  return shadow;
}

}  // namespace

void NativeDropShadowFilter(NativeCall& call) {
  using namespace FilterProperties;
  RunFilterClass(call, {DefaultShadow(FilterKind::DropShadow)},
                 {kDistance, kAngle, kColor, kAlpha, kBlurX, kBlurY, kStrength, kQuality, kInner, kKnockout,
                  kHideObject},
                 {kDistance, kAngle, kColor, kAlpha, kQuality, kInner, kKnockout, kBlurX, kBlurY, kStrength,
                  kHideObject});
}

void NativeBlurFilter(NativeCall& call) {
  using namespace FilterProperties;
  RunFilterClass(call, {BlurFilter()}, {kBlurX, kBlurY, kQuality}, {kBlurX, kBlurY, kQuality});
}

void NativeGlowFilter(NativeCall& call) {
  using namespace FilterProperties;
  ShadowFilter glow;
  glow.kind = FilterKind::Glow;
  glow.color = 0xFFFF0000;
  glow.blurX = glow.blurY = 6;
  glow.strength = 2 * ShadowFilter::kUnitStrength;
  RunFilterClass(call, {glow}, {kColor, kAlpha, kBlurX, kBlurY, kStrength, kQuality, kInner, kKnockout},
                 {kColor, kAlpha, kQuality, kInner, kKnockout, kBlurX, kBlurY, kStrength});
}

void NativeBevelFilter(NativeCall& call) {
  using namespace FilterProperties;
  ShadowFilter bevel = DefaultShadow(FilterKind::Bevel);
  bevel.color = 0xFFFFFFFF;
  RunFilterClass(call, {bevel},
                 {kDistance, kAngle, kColor, kAlpha, kShadowColor, kShadowAlpha, kBlurX, kBlurY, kStrength,
                  kQuality, kType, kKnockout},
                 {kDistance, kAngle, kColor, kAlpha, kShadowColor, kShadowAlpha, kQuality, kStrength,
                  kKnockout, kBlurX, kBlurY, kType});
}

void NativeGradientFilter(NativeCall& call) {
  using namespace FilterProperties;
  constexpr int kConstructBevel = 1000;
  if (call.methodIndex != 0 && call.methodIndex != kConstructBevel) {
    return AccessFilter(call, {FilterKind::GradientGlow, FilterKind::GradientBevel},
                        {kDistance, kAngle, kColors, kAlphas, kRatios, kBlurX, kBlurY, kQuality, kStrength,
                         kKnockout, kType});
  }
  ConstructFilter(
      call, {DefaultShadow(call.methodIndex == 0 ? FilterKind::GradientGlow : FilterKind::GradientBevel)},
      {kDistance, kAngle, kColors, kAlphas, kRatios, kBlurX, kBlurY, kStrength, kQuality, kType, kKnockout});
}

void NativeConvolutionFilter(NativeCall& call) {
  using namespace FilterProperties;
  if (call.methodIndex != 0) {
    return AccessFilter(
        call, {FilterKind::Convolution},
        {kMatrixX, kMatrixY, kKernel, kDivisor, kBias, kPreserveAlpha, kClamp, kColor, kAlpha});
  }
  FilterPeer* peer = ConstructFilter(
      call, {ConvolutionFilter()},
      {kMatrixX, kMatrixY, kSizedKernel, kDivisor, kBias, kPreserveAlpha, kClamp, kOpaqueColor, kAlpha});
  constexpr int kDivisorArgument = 3;
  if (!peer || call.Has(kDivisorArgument)) return;
  auto& convolution = std::get<ConvolutionFilter>(peer->filter.settings);
  convolution.divisor = std::accumulate(convolution.matrix.begin(), convolution.matrix.end(), 0.0f);
}

void NativeColorMatrixFilter(NativeCall& call) {
  using namespace FilterProperties;
  RunFilterClass(call, {ColorMatrixFilter()}, {kColorMatrix}, {kColorMatrix});
}

void NativeDisplacementMapFilter(NativeCall& call) {
  using namespace FilterProperties;
  RunFilterClass(
      call, {DisplacementMapFilter()},
      {kMapBitmap, kMapPoint, kComponentX, kComponentY, kScaleX, kScaleY, kMode, kOpaqueColor, kAlpha},
      {kMapBitmap, kMapPoint, kComponentX, kComponentY, kScaleX, kScaleY, kMode, kColor, kAlpha});
}

void NativeBitmapFilter(NativeCall& call) {
  constexpr int kClone = 1;
  const auto* peer = call.ThisPeer<FilterPeer>();
  if (call.methodIndex != kClone || !peer) return;
  ScriptObject* copy = call.player.NewObject();
  copy->NewPeer<FilterPeer>(peer->filter);
  copy->SetPrototype(MakeValue(call.player, call.This()->GetPrototype()));
  call.Return(copy);
}

}  // namespace lirra
