#include "bitmap/filters/bitmap_filter.h"

namespace lirra {

FilterKind BitmapFilter::KindId() const {
  struct KindOf {
    FilterKind operator()(const ShadowFilter& filter) const { return filter.kind; }
    FilterKind operator()(const BlurFilter&) const { return FilterKind::Blur; }
    FilterKind operator()(const ConvolutionFilter&) const { return FilterKind::Convolution; }
    FilterKind operator()(const ColorMatrixFilter&) const { return FilterKind::ColorMatrix; }
    FilterKind operator()(const DisplacementMapFilter&) const { return FilterKind::DisplacementMap; }
  };
  return std::visit(KindOf(), settings);
}

std::string_view BitmapFilter::ClassName() const {
  static constexpr std::string_view kNames[] = {
      "lirra.filters.DropShadowFilter",
      "lirra.filters.BlurFilter",
      "lirra.filters.GlowFilter",
      "lirra.filters.BevelFilter",
      "lirra.filters.GradientGlowFilter",
      "lirra.filters.ConvolutionFilter",
      "lirra.filters.ColorMatrixFilter",
      "lirra.filters.GradientBevelFilter",
      "lirra.filters.DisplacementMapFilter",
  };
  return kNames[static_cast<size_t>(KindId())];
}

Rect BitmapFilter::OutputRect(const Rect& input, const FilterSpace& space) const {
  return std::visit([&](const auto& filter) { return filter.OutputRect(input, space); }, settings);
}

bool BitmapFilter::Apply(const FilterJob& job) const {
  return std::visit([&](const auto& filter) { return filter.Apply(job); }, settings);
}

}  // namespace lirra
