// The properties of the filter classes. A class lists them once in the order of its accessors and once in
// that of its constructor's arguments. Each is only ever given a filter of a kind that has it.
#pragma once

#include "bitmap/filters/bitmap_filter.h"
#include "foundation/values/script_value.h"

namespace lirra {

struct NativeCall;

struct FilterProperty {
  // Into the call's result.
  void (*get)(NativeCall& call, BitmapFilter& filter);
  // From one of the call's arguments.
  void (*set)(NativeCall& call, int argument, BitmapFilter& filter);
};

namespace FilterProperties {

extern const FilterProperty kBlurX, kBlurY, kQuality;
// Of a bevel, kColor and kAlpha are the highlight's.
extern const FilterProperty kColor, kAlpha;
extern const FilterProperty kDistance, kAngle, kStrength, kInner, kKnockout, kHideObject, kType;
extern const FilterProperty kShadowColor, kShadowAlpha, kColors, kAlphas, kRatios;
extern const FilterProperty kMatrixX, kMatrixY, kKernel, kDivisor, kBias, kPreserveAlpha, kClamp;
extern const FilterProperty kColorMatrix;
extern const FilterProperty kMapBitmap, kMapPoint, kComponentX, kComponentY, kScaleX, kScaleY, kMode;

// As the constructors take them: a color that is opaque, and no more coefficients than the matrix has.
extern const FilterProperty kOpaqueColor, kSizedKernel;

}  // namespace FilterProperties
}  // namespace lirra
