// The scenes of scene.h drawn by Anti-Grain Geometry, a second peer beside Cairo, into the same kind of
// target. Gradients are linear or radial and padded.
#pragma once

#include <agg_conv_curve.h>
#include <agg_conv_stroke.h>
#include <agg_gradient_lut.h>
#include <agg_image_accessors.h>
#include <agg_path_storage.h>
#include <agg_pixfmt_rgba.h>
#include <agg_rasterizer_scanline_aa.h>
#include <agg_renderer_base.h>
#include <agg_renderer_scanline.h>
#include <agg_rendering_buffer.h>
#include <agg_scanline_u.h>
#include <agg_span_allocator.h>
#include <agg_span_gradient.h>
#include <agg_span_image_filter_rgba.h>
#include <agg_span_interpolator_linear.h>

#include "render/raster/scene.h"

namespace lirra::test {

class AggPainter {
 public:
  using PixelFormat = agg::pixfmt_bgra32_pre;
  using Base = agg::renderer_base<PixelFormat>;
  using Interpolator = agg::span_interpolator_linear<>;

  explicit AggPainter(DibBitmap& target)
      : buffer_(target.Pixels(), target.Width(), target.Height(), target.RowBytes()),
        pixels_(buffer_),
        base_(pixels_) {}

  void Draw(const Scene& scene) {
    base_.clear(agg::rgba8(255, 255, 255, 255));
    for (const SceneShape& shape : scene.shapes) {
      rasterizer_.reset();
      AddPath(shape);
      if (shape.gradient) {
        PaintGradient(shape);
      } else if (shape.bitmap) {
        PaintBitmap(shape);
      } else {
        agg::render_scanlines_aa_solid(rasterizer_, scanline_, base_, Premultiplied(shape.color));
      }
    }
  }

 private:
  static agg::rgba8 Premultiplied(Rgba8 color) {
    return agg::rgba8(color.red, color.green, color.blue, color.alpha).premultiply();
  }

  // Where Cairo's drawing of the same scene puts it: see SetCairoPath.
  void AddPath(const SceneShape& shape) {
    const auto x = [](double value) { return value / kSceneFactor; };
    const auto y = [](double value) { return (value + 0.5) / kSceneFactor; };
    agg::path_storage path;
    path.move_to(x(shape.path[0].anchor0.x), y(shape.path[0].anchor0.y));
    for (const auto& [from, control, to, isLine] : shape.path) {
      if (isLine) {
        path.line_to(x(to.x), y(to.y));
      } else {
        path.curve3(x(control.x), y(control.y), x(to.x), y(to.y));
      }
    }
    if (shape.path.back().anchor1 == shape.path[0].anchor0) path.close_polygon();
    agg::conv_curve<agg::path_storage> curves(path);
    // A stroke covers wherever its outline overlaps itself.
    rasterizer_.filling_rule(shape.strokeWidth == 0 ? agg::fill_even_odd : agg::fill_non_zero);
    if (shape.strokeWidth == 0) return rasterizer_.add_path(curves);
    constexpr agg::line_cap_e kCaps[] = {agg::round_cap, agg::butt_cap, agg::square_cap};
    constexpr agg::line_join_e kJoins[] = {agg::round_join, agg::bevel_join, agg::miter_join};
    agg::conv_stroke<agg::conv_curve<agg::path_storage>> stroke(curves);
    stroke.width(shape.strokeWidth / double{kSceneFactor});
    stroke.line_cap(kCaps[static_cast<int>(shape.line.startCap)]);
    stroke.line_join(kJoins[static_cast<int>(shape.line.join)]);
    rasterizer_.add_path(stroke);
  }

  // From pixels to the fill's own space, with `unit` to its unit.
  static agg::trans_affine Inverse(const Placement& at, double unit, double shift) {
    agg::trans_affine matrix = agg::trans_affine_scaling(at.scale / unit) *
                               agg::trans_affine_rotation(at.angle) *
                               agg::trans_affine_translation(at.x + shift, at.y + shift);
    matrix.invert();
    return matrix;
  }

  using Colors = agg::gradient_lut<agg::color_interpolator<agg::rgba8>>;

  template <typename Function>
  void PaintGradientWith(Function function, agg::trans_affine inverse, Colors& colors, double from) {
    Interpolator interpolator(inverse);
    agg::span_gradient<agg::rgba8, Interpolator, Function, Colors> span(interpolator, function, colors, from,
                                                                        kGradientUnit);
    agg::span_allocator<agg::rgba8> allocator;
    agg::render_scanlines_aa(rasterizer_, scanline_, base_, allocator, span);
  }

  void PaintGradient(const SceneShape& shape) {
    const GradientRecord& gradient = *shape.gradient;
    Colors colors;
    for (int i = 0; i < gradient.stops.count; ++i) {
      colors.add_color(gradient.stops.ratios[i] / 255.0, Premultiplied(gradient.stops.colors[i]));
    }
    colors.build_lut();
    // Cairo and this peer sample a gradient at the middle of a pixel, and we at its corner.
    const agg::trans_affine inverse = Inverse(shape.placement, kGradientUnit, 0.5);
    if (gradient.type == GradientType::Linear) {
      PaintGradientWith(agg::gradient_x(), inverse, colors, -kGradientUnit);
    } else {
      PaintGradientWith(agg::gradient_radial(), inverse, colors, 0);
    }
  }

  template <typename Source>
  void PaintImage(PixelFormat& pixels, agg::trans_affine inverse) {
    Source source(pixels);
    Interpolator interpolator(inverse);
    agg::span_image_filter_rgba_bilinear<Source, Interpolator> span(source, interpolator);
    agg::span_allocator<agg::rgba8> allocator;
    agg::render_scanlines_aa(rasterizer_, scanline_, base_, allocator, span);
  }

  void PaintBitmap(const SceneShape& shape) {
    // The peer reads the pixels through a writable view, and only reads them.
    BitmapBuffer& source = const_cast<BitmapBuffer&>(shape.bitmap->source);
    agg::rendering_buffer buffer(source.Row(0), source.Width(), source.Height(),
                                 static_cast<int>(source.RowBytes()));
    PixelFormat pixels(buffer);
    const agg::trans_affine inverse = Inverse(shape.placement, 1, 0);
    if (shape.bitmap->clamp) {
      PaintImage<agg::image_accessor_clone<PixelFormat>>(pixels, inverse);
    } else {
      PaintImage<agg::image_accessor_wrap<PixelFormat, agg::wrap_mode_repeat, agg::wrap_mode_repeat>>(
          pixels, inverse);
    }
  }

  // A gradient's half-width in its own space, which must be in whole units for the peer.
  static constexpr double kGradientUnit = 256;

  agg::rendering_buffer buffer_;
  PixelFormat pixels_;
  Base base_;
  agg::rasterizer_scanline_aa<> rasterizer_;
  agg::scanline_u8 scanline_;
};

inline void DrawSceneWithAgg(const Scene& scene, DibBitmap& target) { AggPainter(target).Draw(scene); }

}  // namespace lirra::test
