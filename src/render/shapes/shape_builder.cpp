#include "render/shapes/shape_builder.h"

#include <algorithm>
#include <optional>

#include "player/movie/character_record.h"
#include "render/raster/fill_records.h"
#include "render/raster/raster_context.h"
#include "render/render_nodes.h"
#include "render/render_state.h"
#include "render/shapes/fill_mapping.h"
#include "render/shapes/shape_outline.h"
#include "render/shapes/shape_parser.h"

namespace lirra {
namespace {

Curve BlendCurves(const Curve& start, const Curve& end, int32_t ratio) {
  return {Point::Interpolate(start.anchor0, end.anchor0, ratio),
          Point::Interpolate(start.control, end.control, ratio),
          Point::Interpolate(start.anchor1, end.anchor1, ratio), start.isLine && end.isLine};
}

// A plain shape is read under the linear part of its matrix alone, and its points are moved after; see
// ShapeOutline.
bool KeepsOutline(const ShapeInstance& shape) {
  return shape.character.type == CharacterType::Shape && !shape.grid && shape.character.As<ShapeCharacter>();
}

Matrix LinearPart(Matrix matrix) {
  matrix.tx = 0;
  matrix.ty = 0;
  return matrix;
}

class ShapeBuild {
 public:
  ShapeBuild(const ShapeInstance& shape, RenderNodes& nodes)
      : shape_(shape),
        nodes_(nodes),
        body_(shape.character.body.Bytes()),
        keepsOutline_(KeepsOutline(shape)),
        translation_(keepsOutline_ ? Point{shape.state.matrix.tx, shape.state.matrix.ty} : Point{}),
        parser_(body_, keepsOutline_ ? LinearPart(shape.state.matrix) : shape.state.matrix, shape.grid),
        styles_(shape, parser_.Stream(), nodes),
        tracer_(nodes.edges, nodes.settings,
                shape.grid ? OutlineTracer::Mode::EdgesOnGrid : OutlineTracer::Mode::Edges) {
    if (MeasuresInShape()) {
      tracer_.SetBoundsMatrix(Matrix::Invert(shape.state.matrix.AsFloat(), nodes.settings.version));
    }
  }

  void Run() {
    const bool isMorph = shape_.character.type == CharacterType::MorphShape;
    if (isMorph ? BeginMorph() : styles_.ReadStyles()) {
      if (const ShapeOutline* outline = KeptOutline()) {
        Replay(*outline);
      } else {
        TraceRecords();
      }
      tracer_.EndStroke();
    }
    FillMapping{nodes_.context, shape_.state.matrix, shape_.character.ContentVersion(), MeasuresInShape()}
        .InvertAll(nodes_.fills);
  }

 private:
  using Step = ShapeOutline::Step;

  // Bounds on the device say nothing about how to stretch a fill that is turned.
  bool MeasuresInShape() const { return shape_.grid && !shape_.state.matrix.IsPositiveScaleOnly(); }

  bool BeginMorph() {
    const uint64_t endOffset = sizeof(uint32_t) + uint64_t{parser_.Stream().ReadU32()};
    endParser_.emplace(body_.subspan(std::min<uint64_t>(endOffset, body_.size())), shape_.state.matrix,
                       shape_.grid);
    endParser_->ReadIndexBits();
    return styles_.ReadMorphStyles();
  }

  // Null when the records have to be read; then they are kept if the last build was under the same matrix.
  const ShapeOutline* KeptOutline() {
    if (!keepsOutline_) return nullptr;
    std::shared_ptr<ShapeOutline>& kept = shape_.character.As<ShapeCharacter>()->outline;
    const Matrix linear = LinearPart(shape_.state.matrix);
    if (kept && kept->unkept) return nullptr;
    if (kept && kept->linear == linear) {
      if (kept->recorded) return kept.get();
      kept->recorded = true;
      recording_ = kept;
    } else {
      kept = std::make_shared<ShapeOutline>(linear);
    }
    return nullptr;
  }

  void TraceRecords() {
    parser_.ReadIndexBits();
    while (const auto record = parser_.NextRecord()) {
      const Step step = StepOf(*record);
      Record(step);
      if (!(record->isEdge ? AddEdge() : ChangeStyles(step))) break;
    }
  }

  void Replay(const ShapeOutline& outline) {
    for (const Step& step : outline.steps) {
      if (step.record.isEdge) {
        tracer_.Add({Moved(step.edge)});
        continue;
      }
      if (step.record.hasNewStyles) {
        parser_.Stream().Seek(step.stylesAt);
        parser_.Stream().ResetBits();
      }
      if (!ChangeStyles(step, false)) break;
    }
  }

  Step StepOf(const ShapeRecord& record) {
    Step step{.record = record, .fill0 = parser_.Fill0(), .fill1 = parser_.Fill1(), .line = parser_.Line()};
    if (record.isEdge) step.edge = parser_.Edge().plain;
    if (record.hasNewStyles) step.stylesAt = parser_.Stream().Position();
    return step;
  }

  void Record(const Step& step) {
    if (!recording_ || recording_->Keep(step)) return;
    // Never kept again, though another shape may find room.
    recording_->Forget();
    recording_->recorded = false;
    recording_->unkept = true;
    recording_ = nullptr;
  }

  // As the parser would have made it under the whole matrix, from its moved ends.
  Curve Moved(const Curve& edge) const {
    if (edge.isLine) return Curve::MakeLine(edge.anchor0 + translation_, edge.anchor1 + translation_);
    return Curve::Make(edge.anchor0 + translation_, edge.control + translation_, edge.anchor1 + translation_);
  }

  bool AddEdge() {
    const Segment& start = parser_.Edge();
    if (keepsOutline_) {
      tracer_.Add({Moved(start.plain)});
      return true;
    }
    if (!endParser_) {
      tracer_.Add(start);
      return true;
    }
    if (!ReadEndEdge()) return false;
    const Segment& end = endParser_->Edge();
    tracer_.Add({BlendCurves(start.plain, end.plain, shape_.ratio),
                 BlendCurves(start.onGrid, end.onGrid, shape_.ratio)});
    return true;
  }

  bool ReadEndEdge() {
    while (const auto record = endParser_->NextRecord()) {
      if (record->isEdge) return true;
      if (record->hasNewStyles) break;
    }
    return false;
  }

  bool ChangeStyles(const Step& step, bool readsIndexBits = true) {
    const ShapeRecord& record = step.record;
    if (record.hasNewStyles) {
      if (!styles_.ReadStyles()) return false;
      if (readsIndexBits) parser_.ReadIndexBits();
    }
    if (record.changesFills) {
      RasterFill* side0 = styles_.Fill(step.fill0);
      RasterFill* side1 = styles_.Fill(step.fill1);
      tracer_.SetFills(side0, endParser_ && side0 == side1 ? nullptr : side1);
    }
    if (record.moves || record.changesLine) {
      tracer_.EndStroke();
      // A line without width is a hairline in a shape, and nothing in a morph.
      const LineStyle* line = styles_.Line(step.line);
      if (line && !(endParser_ && line->width == 0)) tracer_.BeginStroke(*line);
    }
    return true;
  }

  const ShapeInstance& shape_;
  RenderNodes& nodes_;
  std::span<const uint8_t> body_;
  bool keepsOutline_;
  Point translation_;  // Added to every point of a kept outline.
  ShapeParser parser_;
  std::optional<ShapeParser> endParser_;  // A morph's second outline, whose edges pair with the first's.
  ShapeStyles styles_;
  OutlineTracer tracer_;
  std::shared_ptr<ShapeOutline> recording_;
};

}  // namespace

void ShapeBuilder::Build(const ShapeInstance& shape, RenderNodes& nodes) { ShapeBuild(shape, nodes).Run(); }

void ShapeBuilder::BuildGlyph(std::span<const uint8_t> outline, const Matrix& matrix, RasterFill& fill,
                              RenderNodes& nodes) {
  BuildGlyph(ReadGlyph(outline, matrix), {matrix.tx, matrix.ty}, fill, nodes.edges, nodes.settings);
}

ShapeBuilder::GlyphPath ShapeBuilder::ReadGlyph(std::span<const uint8_t> outline, const Matrix& matrix) {
  Matrix linear = matrix;
  linear.tx = 0;
  linear.ty = 0;
  ShapeParser parser(outline, linear);
  GlyphPath path;
  parser.ReadIndexBits();
  for (auto record = parser.NextRecord(); record && !record->hasNewStyles; record = parser.NextRecord()) {
    if (record->isEdge) path.steps.push_back({.edge = parser.Edge().plain, .isEdge = true});
    if (record->changesFills)
      path.steps.push_back({.fill0 = parser.Fill0() == 1, .fill1 = parser.Fill1() == 1});
  }
  return path;
}

void ShapeBuilder::BuildGlyph(const GlyphPath& path, Point translation, RasterFill& fill, EdgeList& edges,
                              const EdgeBuilder::Settings& settings) {
  EdgeBuilder builder(edges, settings);
  for (const GlyphPath::Step& step : path.steps) {
    if (!step.isEdge) {
      builder.SetFills(step.fill0 ? &fill : nullptr, step.fill1 ? &fill : nullptr, EdgeRule::NonZero);
    } else if (step.edge.isLine) {
      // As the pen makes it, from its moved ends.
      builder.AddCurve(Curve::MakeLine(step.edge.anchor0 + translation, step.edge.anchor1 + translation));
    } else {
      builder.AddCurve(Curve::Make(step.edge.anchor0 + translation, step.edge.control + translation,
                                   step.edge.anchor1 + translation));
    }
  }
}

}  // namespace lirra
