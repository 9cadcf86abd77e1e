#include "movie_builder/shape.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include "movie_builder/writer.h"

namespace lirra::build {
namespace {

StyleFormat StyleFormatOf(TagCode tag) {
  switch (tag) {
    case TagCode::Shape:
    case TagCode::Shape22: return {false, 0};
    case TagCode::Shape32:
    case TagCode::Morph: return {true, 0};
    case TagCode::Shape67:
    case TagCode::Morph68: return {true, 1};
    default: return {true, 2};
  }
}

template <typename Style>
void WriteStyleArray(Writer& out, StyleFormat format, const std::vector<Style>& styles,
                     const std::vector<Style>* ends = nullptr) {
  out.U8(std::min<size_t>(styles.size(), UINT8_MAX));
  if (styles.size() >= UINT8_MAX) out.U16(styles.size());
  for (size_t i = 0; i < styles.size(); ++i)
    WriteStyle(out, format, styles[i], ends ? &ends->at(i) : nullptr);
}

}  // namespace

// Writes shape records, keeping track of the pen and the styles as the reader will.
class Shape::RecordWriter {
 public:
  explicit RecordWriter(Writer& out, double scale = 1) : out_(out), scale_(scale) {}

  void WriteIndexWidths(size_t fillCount, size_t strokeCount) {
    fillBits_ = std::bit_width(fillCount);
    strokeBits_ = std::bit_width(strokeCount);
    out_.Align().Bits(4, fillBits_).Bits(4, strokeBits_);
  }

  void AnnounceNewStyles() { WriteChange({}, nullptr, true); }

  void Write(const Step& step, Selection selection) {
    const bool moves = step.type == Step::Type::Move;
    if (moves || selection != selection_) WriteChange(selection, moves ? &step : nullptr, false);
    const int32_t x = Scale(step.x), y = Scale(step.y);
    if (step.type == Step::Type::Line) WriteLine(x - x_, y - y_);
    if (step.type == Step::Type::Curve) {
      const int32_t controlX = Scale(step.controlX), controlY = Scale(step.controlY);
      const auto deltas = {controlX - x_, controlY - y_, x - controlX, y - controlY};
      const int width = StartEdge(false, deltas);
      for (int32_t delta : deltas) out_.Bits(width, delta);
    }
    x_ = x;
    y_ = y;
  }

  void End() { out_.Bits(6, 0).Align(); }

 private:
  int32_t Scale(double pixels) const { return Twips(pixels * scale_); }

  void WriteChange(Selection next, const Step* move, bool newStyles) {
    const bool fill0 = next.fill0 != selection_.fill0, fill1 = next.fill1 != selection_.fill1;
    const bool stroke = next.stroke != selection_.stroke;
    out_.Flags({false, newStyles, stroke, fill1, fill0, move != nullptr});
    if (move) out_.SizedFields({Scale(move->x), Scale(move->y)});
    if (fill0) out_.Bits(fillBits_, next.fill0);
    if (fill1) out_.Bits(fillBits_, next.fill1);
    if (stroke) out_.Bits(strokeBits_, next.stroke);
    selection_ = next;
  }

  int StartEdge(bool isStraight, std::initializer_list<int32_t> deltas) {
    constexpr int kMinWidth = 2, kMaxWidth = 17;
    const int width = std::max(kMinWidth, SignedWidth(deltas));
    if (width > kMaxWidth) throw std::invalid_argument("an edge is too long for one record");
    out_.Flags({true, isStraight}).Bits(4, width - kMinWidth);
    return width;
  }

  void WriteLine(int32_t dx, int32_t dy) {
    const int width = StartEdge(true, {dx, dy});
    if (dx != 0 && dy != 0) {
      out_.Bit(true).Bits(width, dx).Bits(width, dy);
    } else {
      out_.Flags({false, dx == 0}).Bits(width, dx + dy);
    }
  }

  Writer& out_;
  double scale_;
  int fillBits_ = 0, strokeBits_ = 0;
  int32_t x_ = 0, y_ = 0;
  Selection selection_;
};

Shape& Shape::With(const Fill& fill) {
  layers_.back().fills.push_back(fill);
  selection_.fill1 = static_cast<int>(layers_.back().fills.size());
  return *this;
}

Shape& Shape::WithStroke(const Stroke& stroke) {
  layers_.back().strokes.push_back(stroke);
  selection_.stroke = static_cast<int>(layers_.back().strokes.size());
  return *this;
}

Shape& Shape::Select(int fill0, int fill1, int stroke) {
  selection_ = {fill0, fill1, stroke};
  return *this;
}

Shape& Shape::NewStyles() {
  layers_.emplace_back();
  return Select(0, 0, 0);
}

Shape& Shape::AddStep(Step::Type type, double x, double y, double controlX, double controlY) {
  layers_.back().steps.push_back({type, x, y, controlX, controlY, selection_});
  return *this;
}

Shape& Shape::MoveTo(double x, double y) { return AddStep(Step::Type::Move, x, y, x, y); }
Shape& Shape::LineTo(double x, double y) { return AddStep(Step::Type::Line, x, y, x, y); }

Shape& Shape::CurveTo(double controlX, double controlY, double x, double y) {
  return AddStep(Step::Type::Curve, x, y, controlX, controlY);
}

Shape& Shape::AddRectangle(const Box& box) {
  MoveTo(box.left, box.top).LineTo(box.right, box.top).LineTo(box.right, box.bottom);
  return LineTo(box.left, box.bottom).LineTo(box.left, box.top);
}

Shape& Shape::AddCircle(double x, double y, double radius) {
  constexpr int kArcs = 8;
  constexpr double kHalfArc = std::numbers::pi / kArcs;
  const double controlRadius = radius / std::cos(kHalfArc);
  MoveTo(x + radius, y);
  for (int arc = 1; arc <= kArcs; ++arc) {
    const double end = 2 * kHalfArc * (arc % kArcs), middle = end - kHalfArc;
    CurveTo(x + controlRadius * std::cos(middle), y + controlRadius * std::sin(middle),
            x + radius * std::cos(end), y + radius * std::sin(end));
  }
  return *this;
}

Shape& Shape::SetBounds(const Box& bounds) {
  declaredBounds_ = bounds;
  return *this;
}

Box Shape::Extent(bool withStrokes) const {
  std::optional<Box> extent;
  const auto include = [&extent](double x, double y, double margin) {
    const Box old = extent.value_or(Box{x, y, x, y});
    extent = Box{std::min(old.left, x - margin), std::min(old.top, y - margin),
                 std::max(old.right, x + margin), std::max(old.bottom, y + margin)};
  };
  double x = 0, y = 0;
  for (const Layer& layer : layers_) {
    for (const Step& step : layer.steps) {
      const size_t stroke = step.selection.stroke;
      const bool isStroked = withStrokes && stroke >= 1 && stroke <= layer.strokes.size();
      const double margin = isStroked ? layer.strokes[stroke - 1].width / 2 : 0;
      if (step.type != Step::Type::Move) {
        include(x, y, margin);
        include(step.controlX, step.controlY, margin);
        include(step.x, step.y, margin);
      }
      x = step.x;
      y = step.y;
    }
  }
  return extent.value_or(Box());
}

void Shape::Write(Writer& out) const {
  const StyleFormat format = StyleFormatOf(tag_);
  out.Put(Bounds());
  if (format.strokeFlagBytes > 0) out.Put(declaredBounds_.value_or(Extent(false)));
  if (tag_ == TagCode::Shape83) out.U8(0);  // No stroke asks for special scaling.
  RecordWriter records(out);
  for (const Layer& layer : layers_) {
    if (&layer != &layers_.front()) records.AnnounceNewStyles();
    WriteStyleArray(out, format, layer.fills);
    WriteStyleArray(out, format, layer.strokes);
    records.WriteIndexWidths(layer.fills.size(), layer.strokes.size());
    for (const Step& step : layer.steps) records.Write(step, step.selection);
  }
  records.End();
}

void Shape::WriteGlyph(Writer& out, double scale) const {
  RecordWriter records(out, scale);
  records.WriteIndexWidths(1, 0);
  for (const Step& step : layers_.front().steps) records.Write(step, {.fill0 = 1});
  records.End();
}

void Morph::Write(Writer& out) const {
  const StyleFormat format = StyleFormatOf(tag_);
  const Shape::Layer& first = start_.layers_.front();
  const Shape::Layer& last = end_.layers_.front();
  out.Put(start_.Bounds()).Put(end_.Bounds());
  if (format.strokeFlagBytes > 0) out.Put(start_.Extent(false)).Put(end_.Extent(false));
  if (tag_ == TagCode::Morph84) out.U8(0);

  Writer startPart;
  WriteStyleArray(startPart, format, first.fills, &last.fills);
  WriteStyleArray(startPart, format, first.strokes, &last.strokes);
  Shape::RecordWriter startRecords(startPart);
  startRecords.WriteIndexWidths(first.fills.size(), first.strokes.size());
  for (const Shape::Step& step : first.steps) startRecords.Write(step, step.selection);
  startRecords.End();
  out.U32(startPart.Size()).Append(startPart);

  Shape::RecordWriter endRecords(out);
  endRecords.WriteIndexWidths(0, 0);
  for (const Shape::Step& step : last.steps) endRecords.Write(step, {});
  endRecords.End();
}

}  // namespace lirra::build
