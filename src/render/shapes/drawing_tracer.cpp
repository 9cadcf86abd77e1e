// Plays the commands of a drawing, either into fills and edges or only to measure them.

#include <optional>
#include <utility>
#include <variant>

#include "bitmap/bitmap_fill_ref.h"
#include "player/display/display.h"
#include "render/display_object.h"
#include "render/raster/raster_context.h"
#include "render/render_nodes.h"
#include "render/render_state.h"
#include "render/shapes/drawing_shape.h"
#include "render/shapes/fill_mapping.h"
#include "render/shapes/outline_tracer.h"

namespace lirra {

class DrawingShape::Tracer {
 public:
  // With a `gauge`, that one fill stands for all and collects their bounds in twips.
  Tracer(const DrawingShape& shape, const RenderState& state, const Scale9* grid, RenderNodes& nodes, RasterFill* gauge = nullptr)
      : shape_(shape),
        state_(state),
        grid_(grid),
        nodes_(nodes),
        gauge_(gauge),
        pen_(state.matrix, grid),
        outline_(nodes.edges, nodes.settings,
                 gauge  ? OutlineTracer::Mode::BoundsOnly
                 : grid ? OutlineTracer::Mode::EdgesOnGrid
                        : OutlineTracer::Mode::Edges) {}

  void Run() {
    for (const DrawCommand& command : shape_.commands_.Span()) {
      std::visit([this](const auto& step) { Play(step); }, command);
    }
    CloseFill();
    outline_.EndStroke();
  }

 private:
  void Play(const Draw::MoveTo& move) {
    CloseFill();
    outline_.EndStroke();
    pen_.MoveTo(move.to);
    fillStart_ = move.to;
  }
  void Play(const Draw::LineTo& line) { Add(pen_.LineTo(line.to)); }
  void Play(const Draw::CurveTo& curve) { Add(pen_.CurveTo(curve.control, curve.to)); }

  void Play(const Draw::SolidFill& fill) { BeginFill(fill); }
  void Play(const Draw::GradientFill& fill) { BeginFill(fill); }
  void Play(const Draw::BitmapFill& fill) { BeginFill(fill); }
  void Play(const Draw::EndFill&) {
    CloseFill();
    outline_.SetFills(nullptr);
  }

  void Play(const Draw::Line& line) {
    outline_.EndStroke();
    if (nodes_.strokes == Strokes::Keep) line_ = line;
    lineGradient_.reset();
  }
  void Play(const Draw::LineGradient& gradient) {
    outline_.EndStroke();
    lineGradient_ = Draw::GradientFill{gradient.index};
  }
  void Play(const Draw::NoLine&) {
    outline_.EndStroke();
    line_.reset();
  }

  template <typename Paint>
  void BeginFill(const Paint& paint) {
    CloseFill();
    const bool isClipLayer = !gauge_ && shape_.owner_.Ext().clipDepth != 0;
    outline_.SetFills(isClipLayer ? &nodes_.ClipFill() : NewFill(paint));
    // An outline that did not return to where it began would spill its fill across the picture.
    fillStart_ = pen_.Position();
  }

  // The closing line is stroked like any other, but does not move the pen.
  void CloseFill() {
    if (outline_.IsFilling() && pen_.Position() != fillStart_) Add(Pen(pen_).LineTo(fillStart_));
  }

  void Add(const Segment& segment) {
    if (line_ && !outline_.IsStroking()) BeginStroke(*line_);
    outline_.Add(segment);
  }

  // Each run of a line has a fill of its own, which lies above what was drawn before it.
  void BeginStroke(const Draw::Line& line) {
    LineStyle style{.fill = lineGradient_ ? NewFill(*lineGradient_) : NewFill(Draw::SolidFill{line.color}),
                    .width = state_.matrix.TransformLength(line.width),
                    .miterLimit = line.miterLimit,
                    .flags = line.flags};
    if (grid_) {
      style.gridWidth = grid_->TransformLength(line.width);
    } else if (line.flags.noHorizontalScale || line.flags.noVerticalScale) {
      const int32_t unscaled = gauge_ ? line.width : line.width * nodes_.settings.factor / kTwipsPerPixel;
      style.width = LineStyle::NoScaleWidth(line.width, line.flags, state_.matrix, unscaled);
    }
    outline_.BeginStroke(style);
  }

  template <typename Paint>
  RasterFill* NewFill(const Paint& paint) {
    if (gauge_) return gauge_;
    RasterFill& fill = nodes_.NewFill();
    SetPaint(fill, paint);
    return &fill;
  }

  void SetPaint(RasterFill& fill, const Draw::SolidFill& solid) const {
    fill.SetColor(state_.colorTransform.ApplyToColor(solid.color));
  }
  void SetPaint(RasterFill& fill, const Draw::GradientFill& gradient) const {
    MakeGradientFill(fill, shape_.gradients_[gradient.index], state_.colorTransform);
  }
  void SetPaint(RasterFill& fill, const Draw::BitmapFill& bitmap) const {
    const BitmapPaint& paint = shape_.bitmaps_[bitmap.index];
    // A bitmap that was disposed of paints nothing.
    if (!paint.source->buffer.HasPixels()) return fill.SetColor({});
    MakeBitmapFill(fill, {.clamp = paint.clamp,
                          .allowSmoothing = paint.smooth,
                          .source = paint.source->buffer,
                          .matrix = paint.matrix,
                          .inverse = {},
                          .colorTransform = state_.colorTransform});
  }

  const DrawingShape& shape_;
  const RenderState& state_;
  const Scale9* grid_;
  RenderNodes& nodes_;
  RasterFill* gauge_;
  Pen pen_;
  OutlineTracer outline_;
  Point fillStart_;
  std::optional<Draw::Line> line_;
  std::optional<Draw::GradientFill> lineGradient_;
};

void DrawingShape::BuildRenderObjects(const RenderState& state, const Scale9* grid, RenderNodes& nodes) const {
  Tracer(*this, state, grid, nodes).Run();

  // Drawings are mapped as the newest shapes are, whatever their movie's version.
  FillMapping{
      .context = nodes.context, .shape = state.matrix, .movieVersion = 8, .stretchesLikeTheObject = true}
      .InvertAll(nodes.fills);
}

Rect DrawingShape::ComputeBounds() const {
  RenderNodes scratch(owner_.GetDisplay(), owner_.TargetRasterContext());
  // Only fills that might have to be stretched are measured.
  RasterFill& gauge = scratch.NewFill();
  gauge.SetKind(FillKind::Gradient);
  Tracer(*this, {}, nullptr, scratch, &gauge).Run();
  return gauge.Bounds().plain;
}

}  // namespace lirra
