// A picture described once, and drawn either by our rasteriser or by Cairo, so that pixels and times can be
// compared. Geometry is in quarter pixels.
#pragma once

#include <cairo.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <optional>
#include <random>
#include <vector>

#include "foundation/pixels/dib_bitmap.h"
#include "render/raster/fill_records.h"
#include "render/raster/raster_context.h"
#include "render/raster/stroker.h"

namespace lirra::test {

inline constexpr int kSceneFactor = 4;

using Path = std::vector<Curve>;

// Puts a fill's own space on the page: scaled, then turned, then moved to (x, y) in pixels. A gradient spans
// -1 to 1 in its own space, a bitmap has a unit to a pixel.
struct Placement {
  double x = 0;
  double y = 0;
  double scale = 1;
  double angle = 0;

  // To the fill's space times `unit`, from pixels times `pixel`.
  Matrix Inverse(double unit, double pixel) const {
    const double cosine = std::cos(angle) / scale * unit;
    const double sine = std::sin(angle) / scale * unit;
    const auto element = [pixel](double value) { return RoundToInt32(value / pixel * Fixed::kOne); };
    return Matrix::FromFixed(element(cosine), element(-sine), element(sine), element(cosine),
                             RoundToInt32(-x * cosine - y * sine), RoundToInt32(x * sine - y * cosine));
  }
};

struct SceneShape {
  Path path;
  Rgba8 color = {0, 0, 0, 255};
  int strokeWidth = 0;  // 0 fills the path.
  LineStyleFlags line;
  std::optional<GradientRecord> gradient;
  std::optional<BitmapFillRecord> bitmap;
  Placement placement;
  bool mask = false;  // Not drawn, but clips the later shapes that name it.
  int clip = -1;      // The index of the mask that this one shows through, if any.
};

struct Scene {
  int width;
  int height;
  std::vector<SceneShape> shapes;
};

inline Path Polygon(const std::vector<Point>& corners, bool closed = true) {
  Path path;
  for (size_t i = 0; i + (closed ? 0 : 1) < corners.size(); ++i) {
    path.push_back(Curve::MakeLine(corners[i], corners[(i + 1) % corners.size()]));
  }
  return path;
}

inline Path Box(int left, int top, int right, int bottom) {
  return Polygon({{left, top}, {right, top}, {right, bottom}, {left, bottom}});
}

inline void SetUpFill(RasterFill& fill, const SceneShape& shape) {
  fill.SetColor(shape.color);
  if (shape.gradient) {
    fill.SetKind(FillKind::Gradient);
    fill.Gradient() = *shape.gradient;
    fill.Gradient().inverse = shape.placement.Inverse(1 << 22, 256);
    for (int i = 0; i < shape.gradient->stops.count; ++i) {
      fill.translucent |= shape.gradient->stops.colors[i].alpha != 255;
    }
  } else if (shape.bitmap) {
    fill.SetKind(FillKind::Bitmap);
    fill.Bitmap() = *shape.bitmap;
    fill.Bitmap().inverse = shape.placement.Inverse(Fixed::kOne, Fixed::kOne);
    fill.translucent = shape.bitmap->source.HasAlpha() || shape.bitmap->colorTransform.ReducesAlpha();
  }
  fill.Prepare();
}

inline EdgeList TraceShape(const SceneShape& shape, RasterFill& fill, int factor = kSceneFactor) {
  EdgeList edges;
  Stroker stroker(edges, {.factor = factor});
  if (shape.strokeWidth == 0) {
    stroker.SetFills(&fill);
    for (const Curve& curve : shape.path) stroker.AddCurve(curve);
    return edges;
  }
  stroker.flags = shape.line;
  stroker.BeginPath(shape.strokeWidth, &fill);
  for (const Curve& curve : shape.path) stroker.AddSegment(curve);
  stroker.EndPath();
  return edges;
}

// Everything from the outlines to the pixels, on white.
inline void DrawScene(const Scene& scene, RasterContext& context, DibBitmap& target,
                      const Rect* clip = nullptr) {
  context.smoothBitmaps = true;
  context.Attach(target, clip, kSceneFactor);
  FillList fills;
  std::vector<const RasterFill*> made;
  const auto add = [&](const SceneShape& shape) {
    RasterFill& fill = AddFill(fills, &context);
    if (shape.mask) {
      fill.SetKind(FillKind::Clip);
      fill.translucent = true;
    } else {
      SetUpFill(fill, shape);
    }
    context.AddEdges(TraceShape(shape, fill), fill, shape.clip < 0 ? nullptr : made[shape.clip]);
    made.push_back(&fill);
  };
  add({Box(0, 0, scene.width * kSceneFactor, scene.height * kSceneFactor), {255, 255, 255, 255}});
  made.clear();
  for (const SceneShape& shape : scene.shapes) add(shape);
  context.Paint();
}

inline cairo_pattern_t* CairoGradient(const GradientRecord& gradient) {
  cairo_pattern_t* pattern = gradient.type == GradientType::Linear
                                 ? cairo_pattern_create_linear(-1, 0, 1, 0)
                                 : cairo_pattern_create_radial(gradient.focalRatio / 256.0, 0, 0, 0, 0, 1);
  for (int i = 0; i < gradient.stops.count; ++i) {
    const Rgba8 color = gradient.stops.colors[i];
    cairo_pattern_add_color_stop_rgba(pattern, gradient.stops.ratios[i] / 255.0, color.red / 255.0,
                                      color.green / 255.0, color.blue / 255.0, color.alpha / 255.0);
  }
  constexpr cairo_extend_t kExtends[] = {CAIRO_EXTEND_PAD, CAIRO_EXTEND_REFLECT, CAIRO_EXTEND_REPEAT};
  cairo_pattern_set_extend(pattern, kExtends[static_cast<int>(gradient.spread)]);
  return pattern;
}

inline cairo_pattern_t* CairoBitmap(const BitmapFillRecord& bitmap) {
  const BitmapBuffer& source = bitmap.source;
  cairo_surface_t* surface = cairo_image_surface_create_for_data(
      source.Row(0), source.HasAlpha() ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, source.Width(),
      source.Height(), static_cast<int>(source.RowBytes()));
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(surface);
  cairo_surface_destroy(surface);
  cairo_pattern_set_filter(pattern, CAIRO_FILTER_BILINEAR);
  cairo_pattern_set_extend(pattern, bitmap.clamp ? CAIRO_EXTEND_PAD : CAIRO_EXTEND_REPEAT);
  return pattern;
}

inline void SetCairoSource(cairo_t* cairo, const SceneShape& shape) {
  if (!shape.gradient && !shape.bitmap) {
    const Rgba8 color = shape.color;
    return cairo_set_source_rgba(cairo, color.red / 255.0, color.green / 255.0, color.blue / 255.0,
                                 color.alpha / 255.0);
  }
  cairo_pattern_t* pattern = shape.gradient ? CairoGradient(*shape.gradient) : CairoBitmap(*shape.bitmap);
  // Cairo samples a gradient at the middle of a pixel, and we at its corner.
  const double shift = shape.gradient ? 0.5 : 0;
  cairo_matrix_t matrix;
  cairo_matrix_init_translate(&matrix, shape.placement.x + shift, shape.placement.y + shift);
  cairo_matrix_rotate(&matrix, shape.placement.angle);
  cairo_matrix_scale(&matrix, shape.placement.scale, shape.placement.scale);
  cairo_matrix_invert(&matrix);
  cairo_pattern_set_matrix(pattern, &matrix);
  cairo_set_source(cairo, pattern);
  cairo_pattern_destroy(pattern);
}

// Our sub-scanlines run along the top of their sub-pixels, so the same picture lies half of one lower.
inline void SetCairoPath(cairo_t* cairo, const Path& path) {
  const auto x = [](double value) { return value / kSceneFactor; };
  const auto y = [](double value) { return (value + 0.5) / kSceneFactor; };
  cairo_move_to(cairo, x(path[0].anchor0.x), y(path[0].anchor0.y));
  for (const auto& [from, control, to, isLine] : path) {
    if (isLine) {
      cairo_line_to(cairo, x(to.x), y(to.y));
    } else {
      cairo_curve_to(cairo, x((from.x + 2 * control.x) / 3.0), y((from.y + 2 * control.y) / 3.0),
                     x((to.x + 2 * control.x) / 3.0), y((to.y + 2 * control.y) / 3.0), x(to.x), y(to.y));
    }
  }
  if (path.back().anchor1 == path[0].anchor0) cairo_close_path(cairo);
}

inline void DrawSceneWithCairo(const Scene& scene, DibBitmap& target) {
  constexpr cairo_line_cap_t kCaps[] = {CAIRO_LINE_CAP_ROUND, CAIRO_LINE_CAP_BUTT, CAIRO_LINE_CAP_SQUARE};
  constexpr cairo_line_join_t kJoins[] = {CAIRO_LINE_JOIN_ROUND, CAIRO_LINE_JOIN_BEVEL,
                                          CAIRO_LINE_JOIN_MITER};
  cairo_surface_t* surface = cairo_image_surface_create_for_data(
      target.Pixels(), CAIRO_FORMAT_RGB24, target.Width(), target.Height(), target.RowBytes());
  cairo_t* cairo = cairo_create(surface);
  cairo_set_source_rgb(cairo, 1, 1, 1);
  cairo_paint(cairo);
  cairo_set_fill_rule(cairo, CAIRO_FILL_RULE_EVEN_ODD);
  for (const SceneShape& shape : scene.shapes) {
    SetCairoSource(cairo, shape);
    SetCairoPath(cairo, shape.path);
    if (shape.strokeWidth == 0) {
      cairo_fill(cairo);
      continue;
    }
    cairo_set_line_width(cairo, shape.strokeWidth / double{kSceneFactor});
    cairo_set_line_cap(cairo, kCaps[static_cast<int>(shape.line.startCap)]);
    cairo_set_line_join(cairo, kJoins[static_cast<int>(shape.line.join)]);
    cairo_stroke(cairo);
  }
  cairo_destroy(cairo);
  cairo_surface_destroy(surface);
}

// Makes the same scenes on every run. Sizes are in pixels.
class SceneMaker {
 public:
  SceneMaker(int width, int height) : width_(width), height_(height) {}

  int Between(int low, int high) { return low + static_cast<int>(random_() % (high - low + 1)); }
  Rgba8 Color(int alpha) {
    return Rgba8::FromPixel((random_() & 0xFFFFFF) | static_cast<uint32_t>(alpha) << 24);
  }

  Scene TranslucentBlobs(int count) {
    return Make(count, [&](int) { return SceneShape{BlobSomewhere(20, 70), Color(Between(64, 192))}; });
  }

  // No sub-scanline of this is a matter of flat colours.
  Scene BlobsOnGradient(int count) {
    Scene scene = TranslucentBlobs(count);
    scene.shapes[0] = {.path = Box(0, 0, width_ * kSceneFactor, height_ * kSceneFactor),
                       .gradient = GradientRecord{.stops = {2, {0, 255}, {Color(255), Color(255)}}},
                       .placement = Place(Somewhere(), width_)};
    return scene;
  }

  Scene Strokes(int count) {
    return Make(count, [&](int i) {
      Path path = BlobSomewhere(30, 100);
      path.resize(path.size() / 2);
      return SceneShape{path, Color(i % 2 ? 255 : 160), Between(1, 6) * kSceneFactor};
    });
  }

  // Opaque rectangles of 2 to 12 pixels a side, each a shape of its own.
  Scene SmallRectangles(int count) {
    return Make(count, [&](int) {
      const Point at = Somewhere();
      return SceneShape{Box(at.x, at.y, at.x + Between(8, 48), at.y + Between(8, 48)), Color(255)};
    });
  }

  // Gradients over the whole page, linear and radial by turns; all but the first translucent.
  Scene FullScreenGradients(int count) {
    return Make(count, [&](int i) {
      const int alpha = i == 0 ? 255 : Between(96, 192);
      const GradientType type = i % 2 ? GradientType::Radial : GradientType::Linear;
      return SceneShape{
          .path = Box(0, 0, width_ * kSceneFactor, height_ * kSceneFactor),
          .gradient = GradientRecord{.type = type,
                                     .stops = {3, {0, 128, 255}, {Color(alpha), Color(alpha), Color(alpha)}}},
          .placement = Place(Somewhere(), Between(width_ / 4, width_))};
    });
  }

  // Translucent open lines of seven straight segments between points anywhere on the page, 2 to 20 pixels
  // wide, with round joins and caps. They cross each other everywhere, so that many lie over any one pixel.
  Scene Polylines(int count) {
    return Make(count, [&](int) {
      std::vector<Point> corners;
      while (corners.size() < 8) corners.push_back(Somewhere());
      return SceneShape{Polygon(corners, false), Color(Between(64, 192)), Between(2, 20) * kSceneFactor};
    });
  }

  // Translucent boxes from top to bottom, each wider than the one above it, so that going right each fill
  // comes in below all the others, and leaving on the right the lowest goes first: every one lies over the
  // middle of the page.
  Scene NestedBoxes(int count) {
    return Make(count, [&](int i) {
      const int inset = count - 1 - i;
      return SceneShape{Box(inset, 0, width_ * kSceneFactor - inset, height_ * kSceneFactor), Color(128)};
    });
  }

  // The nested boxes, faint enough that the deepest painted still shows, seen through masks, which the peers
  // have no part in: all of them through one mask; each through a mask of its own, a band of half the page
  // somewhere, so that about half of those on a spot show; or each through one of eight masks, every mask
  // inside the one before it.
  enum class Masks { OneForAll, OneEach, Nested };
  Scene MaskedNestedBoxes(int count, Masks masks) {
    const int width = width_ * kSceneFactor;
    const int height = height_ * kSceneFactor;
    const Scene boxes = NestedBoxes(count);
    Scene scene{width_, height_};
    constexpr int kNestedMasks = 8;
    if (masks == Masks::OneForAll) {
      scene.shapes.push_back(
          {.path = Box(width / 8, height / 8, width * 7 / 8, height * 7 / 8), .mask = true});
    } else if (masks == Masks::Nested) {
      for (int i = 0; i < kNestedMasks; ++i) {
        const int inset = (i + 1) * width / 40;
        scene.shapes.push_back(
            {.path = Box(inset, inset / 2, width - inset, height - inset / 2), .mask = true, .clip = i - 1});
      }
    }
    for (int i = 0; i < count; ++i) {
      SceneShape box = boxes.shapes[i];
      box.color.alpha = 24;
      if (masks == Masks::OneEach) {
        const int left = Between(0, width / 2);
        scene.shapes.push_back({.path = Box(left, 0, left + width / 2, height), .mask = true});
        box.clip = static_cast<int>(scene.shapes.size()) - 1;
      } else {
        box.clip = masks == Masks::OneForAll ? 0 : i % kNestedMasks;
      }
      scene.shapes.push_back(box);
    }
    return scene;
  }
  Scene BoxesInOneMask(int count) { return MaskedNestedBoxes(count, Masks::OneForAll); }
  Scene BoxesInOwnMasks(int count) { return MaskedNestedBoxes(count, Masks::OneEach); }
  Scene BoxesInNestedMasks(int count) { return MaskedNestedBoxes(count, Masks::Nested); }

  // Every type with every spread; half of them translucent.
  Scene Gradients(int count) {
    constexpr GradientType kTypes[] = {GradientType::Linear, GradientType::Radial, GradientType::Focal};
    return Make(count, [&](int i) {
      const int radius = Between(60, 160);
      const Point center = Somewhere();
      const int alpha = i % 2 ? 255 : 160;
      const Rgba8 ends = Color(alpha);
      const GradientType type = kTypes[i % 3];
      return SceneShape{
          .path = Blob(center, radius),
          .gradient =
              GradientRecord{.type = type,
                             .spread = static_cast<GradientSpread>(i / 3 % 3),
                             .focalRatio = static_cast<int16_t>(type == GradientType::Focal ? 150 : 0),
                             .stops = {3, {0, 128, 255}, {ends, Color(alpha), ends}}},
          .placement = Place(center, radius * 0.7)};
    });
  }

  // Turned and scaled pictures; half of them translucent.
  Scene Bitmaps(int count) {
    constexpr int kSide = 256;
    const BitmapBuffer pictures[] = {Picture(kSide, 255), Picture(kSide, 160)};
    return Make(count, [&](int i) {
      const double scale = Between(80, 130) / 100.0;
      const Placement at = Place(Somewhere(), scale);
      const auto corner = [&](int u, int v) {
        const double side = kSide * at.scale;
        return Point{
            RoundToInt32((at.x + side * (u * std::cos(at.angle) - v * std::sin(at.angle))) * kSceneFactor),
            RoundToInt32((at.y + side * (u * std::sin(at.angle) + v * std::cos(at.angle))) * kSceneFactor)};
      };
      return SceneShape{.path = Polygon({corner(0, 0), corner(1, 0), corner(1, 1), corner(0, 1)}),
                        .bitmap = BitmapFillRecord{.clamp = i % 4 < 2, .source = pictures[i % 2]},
                        .placement = at};
    });
  }

 private:
  template <typename MakeShape>
  Scene Make(int count, MakeShape makeShape) {
    Scene scene{width_, height_};
    for (int i = 0; i < count; ++i) scene.shapes.push_back(makeShape(i));
    return scene;
  }

  Point Somewhere() { return {Between(0, width_ * kSceneFactor), Between(0, height_ * kSceneFactor)}; }

  Placement Place(Point at, double scale) {
    return {at.x / double{kSceneFactor}, at.y / double{kSceneFactor}, scale, Between(1, 628) / 100.0};
  }

  Path BlobSomewhere(int leastRadius, int greatestRadius) {
    const int radius = Between(leastRadius, greatestRadius);
    return Blob(Somewhere(), radius);
  }

  // A smooth, uneven ring of eight curves.
  Path Blob(Point center, int radius) {
    constexpr int kCurves = 8;
    const double turn = Between(0, 628) / 100.0;
    std::vector<Point> controls;
    for (int i = 0; i < kCurves; ++i) {
      const double angle = turn + 2 * std::numbers::pi * i / kCurves;
      const double reach = radius * kSceneFactor * Between(70, 130) / 100.0;
      controls.push_back(center +
                         Point{RoundToInt32(reach * std::cos(angle)), RoundToInt32(reach * std::sin(angle))});
    }
    Path path;
    for (int i = 0; i < kCurves; ++i) {
      const Point control = controls[(i + 1) % kCurves];
      path.push_back(Curve::Make(Point::Midpoint(controls[i], control), control,
                                 Point::Midpoint(control, controls[(i + 2) % kCurves])));
    }
    return path;
  }

  // Soft waves that tile.
  static BitmapBuffer Picture(int side, int alpha) {
    BitmapBuffer picture;
    picture.Create(BufferFormat::Argb32, side, side);
    picture.SetHasAlpha(alpha != 255);
    const auto wave = [side](int at) {
      return RoundToInt32(127.5 + 127 * std::sin(2 * std::numbers::pi * at / side));
    };
    for (int y = 0; y < side; ++y) {
      for (int x = 0; x < side; ++x) {
        StoreInRow(picture.Row(y), x, Premultiply(wave(4 * x), wave(6 * y), wave(x + y), alpha));
      }
    }
    return picture;
  }

  int width_;
  int height_;
  std::mt19937 random_;
};

}  // namespace lirra::test
