// The fills and strokes of shapes. A color converts to a fill, so `Shape::Rectangle(box, 0xFF0000)` is red.
#pragma once

#include <optional>
#include <vector>

#include "movie_builder/records.h"

namespace lirra::build {

class Writer;

struct GradientStop {
  uint8_t ratio;
  Color color;
};

struct Gradient {
  enum class Type : uint8_t { Linear = 0x10, Radial = 0x12, Focal = 0x13 };
  enum class Spread : uint8_t { Pad, Reflect, Repeat };

  Type type = Type::Linear;
  Matrix matrix;
  std::vector<GradientStop> stops;
  Spread spread = Spread::Pad;
  bool linearRgb = false;
  double focalPoint = 0;
};

// The matrix that stretches a gradient over a box.
Matrix GradientBox(const Box& box);

struct BitmapFill {
  Id bitmap = 0;
  Matrix matrix;  // from pixels of the bitmap to pixels of the shape
  bool repeats = false;
  bool smooth = false;
};

struct Fill {
  Fill(Color solid = {}) : color(solid) {}
  Fill(uint32_t rgb) : color(rgb) {}
  Fill(Gradient ramp) : gradient(std::move(ramp)) {}
  Fill(BitmapFill image) : bitmap(image) {}

  Color color;
  std::optional<Gradient> gradient;
  std::optional<BitmapFill> bitmap;
};

// The oldest shape tags store the width and the color alone.
struct Stroke {
  enum class Cap : uint8_t { Round, None, Square };
  enum class Join : uint8_t { Round, Bevel, Miter };

  double width = 1;
  Fill fill;
  Cap startCap = Cap::Round;
  Cap endCap = Cap::Round;
  Join join = Join::Round;
  double miterLimit = 3;
  bool pixelHinting = false;
  bool noHorizontalScale = false;
  bool noVerticalScale = false;
  bool staysOpen = false;
};

// How a shape tag stores its styles.
struct StyleFormat {
  bool hasAlpha = false;
  int strokeFlagBytes = 0;
};

// A morph passes the style that it ends with, which must be of the same kind.
void WriteStyle(Writer& out, StyleFormat format, const Fill& fill, const Fill* end = nullptr);
void WriteStyle(Writer& out, StyleFormat format, const Stroke& stroke, const Stroke* end = nullptr);

}  // namespace lirra::build
