// Shapes are drawn with a pen: choose styles, then move, draw lines and draw curves. The bounds follow from
// what is drawn. A morph is two shapes that were drawn with the same sequence of calls.
#pragma once

#include <optional>
#include <vector>

#include "movie_builder/styles.h"
#include "player/movie/tag_code.h"

namespace lirra::build {

class Shape {
 public:
  // Any of the shape tags. Shape32 is the first with alpha, Shape67 the first with caps and joins.
  explicit Shape(TagCode tag = TagCode::Shape83) : tag_(tag) {}

  static Shape Rectangle(const Box& box, const Fill& fill) { return Shape().With(fill).AddRectangle(box); }

  // Adds a style and draws with it from here on. The fill lies on side 1 of the edges.
  Shape& With(const Fill& fill);
  Shape& WithStroke(const Stroke& stroke);
  // Chooses among the styles added since NewStyles, counted from 1; 0 is none.
  Shape& Select(int fill0, int fill1, int stroke);
  // Starts a new set of styles, which paints over the earlier ones.
  Shape& NewStyles();

  Shape& MoveTo(double x, double y);
  Shape& LineTo(double x, double y);
  Shape& CurveTo(double controlX, double controlY, double x, double y);
  Shape& AddRectangle(const Box& box);
  Shape& AddCircle(double x, double y, double radius);
  // Declares bounds other than the true ones.
  Shape& SetBounds(const Box& bounds);

  Box Bounds() const { return declaredBounds_.value_or(Extent(true)); }

  TagCode Tag() const { return tag_; }
  void Write(Writer& out) const;
  // The outline alone, as fonts store it, with its coordinates multiplied by `scale`.
  void WriteGlyph(Writer& out, double scale) const;

 private:
  friend class Morph;

  struct Selection {
    int fill0 = 0, fill1 = 0, stroke = 0;
    bool operator==(const Selection&) const = default;
  };
  struct Step {
    enum class Type { Move, Line, Curve };
    Type type;
    double x, y, controlX, controlY;
    Selection selection;
  };
  struct Layer {
    std::vector<Fill> fills;
    std::vector<Stroke> strokes;
    std::vector<Step> steps;
  };
  class RecordWriter;

  Shape& AddStep(Step::Type type, double x, double y, double controlX, double controlY);
  Box Extent(bool withStrokes) const;

  TagCode tag_;
  std::vector<Layer> layers_ = std::vector<Layer>(1);
  Selection selection_;
  std::optional<Box> declaredBounds_;
};

class Morph {
 public:
  Morph(Shape start, Shape end, TagCode tag = TagCode::Morph84)
      : start_(std::move(start)), end_(std::move(end)), tag_(tag) {}

  TagCode Tag() const { return tag_; }
  void Write(Writer& out) const;

 private:
  Shape start_, end_;
  TagCode tag_;
};

}  // namespace lirra::build
