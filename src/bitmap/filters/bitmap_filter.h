// A filter of any kind, as a value: copies are independent, and equal filters draw the same.
#pragma once

#include <string_view>
#include <variant>

#include "bitmap/filters/blur_filter.h"
#include "bitmap/filters/color_matrix_filter.h"
#include "bitmap/filters/convolution_filter.h"
#include "bitmap/filters/displacement_map_filter.h"
#include "bitmap/filters/shadow_filter.h"

namespace lirra {

struct BitmapFilter {
  bool operator==(const BitmapFilter&) const = default;

  FilterKind KindId() const;
  // The path of its script class.
  std::string_view ClassName() const;
  // The area that filtering `input` can affect.
  Rect OutputRect(const Rect& input, const FilterSpace& space) const;
  // False when the kind cannot handle the pixel formats, or would need too large a work area.
  bool Apply(const FilterJob& job) const;

  std::variant<ShadowFilter, BlurFilter, ConvolutionFilter, ColorMatrixFilter, DisplacementMapFilter>
      settings;
};

}  // namespace lirra
