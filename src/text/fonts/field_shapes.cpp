#include "text/fonts/field_shapes.h"

#include <bit>
#include <functional>

#include "render/display_object.h"
#include "render/raster/stroker.h"
#include "render/render_nodes.h"
#include "render/shapes/shape_builder.h"
#include "text/text_field.h"

namespace lirra {

FieldShapes::FieldShapes(TextField& field, const ColorTransform& colors) : field_(field), colors_(colors) {}
FieldShapes::~FieldShapes() = default;

void FieldShapes::End() {
  clip_.reset();
  if (!glyphFills_.empty()) glyphFills_.clear();
  if (!glyphPaths_.empty()) glyphPaths_.clear();
}

void FieldShapes::ReleaseNodes() { TakeNodes(); }

DrawnNodes FieldShapes::TakeNodes() {
  glyphFills_.clear();
  glyphPaths_.clear();
  return {std::move(boxNodes_), std::move(clipNodes_)};
}

std::unique_ptr<RenderNodes> FieldShapes::NewNodes() const {
  const DisplayObject& object = *field_.GetDisplayObject();
  return std::make_unique<RenderNodes>(object.GetDisplay(), object.renderNodes->context,
                                       object.renderNodes->strokes);
}

RenderNodes* FieldShapes::NodesOf(TextLayer layer) {
  const DisplayObject* object = field_.GetDisplayObject();
  if (!object || !object->renderNodes || object->Ext().clipDepth != 0) return nullptr;
  if (layer == TextLayer::Text) return object->renderNodes.get();
  if (!boxNodes_) boxNodes_ = NewNodes();
  return boxNodes_.get();
}

RasterFill& FieldShapes::NewFill(RenderNodes& nodes, Rgba8 color) const {
  return nodes.NewSolidFill(colors_.ApplyToColor(color));
}

void FieldShapes::AddGlyph(std::span<const uint8_t> outline, const Matrix& toDevice, Rgba8 color) {
  RenderNodes* nodes = NodesOf(TextLayer::Text);
  if (!nodes) return;
  RasterFill*& fill = glyphFills_[color.ToPixel()];
  if (!fill) fill = &NewFill(*nodes, color);
  ShapeBuilder::BuildGlyph(PathOf(outline, toDevice), {toDevice.tx, toDevice.ty}, *fill, nodes->edges,
                           nodes->settings);
}

size_t FieldShapes::PathKeyHash::operator()(const PathKey& key) const {
  size_t hash = std::hash<const uint8_t*>()(key.outline) ^ key.size;
  for (const int32_t element : key.linear) hash = hash * 1'000'003 ^ static_cast<uint32_t>(element);
  return hash;
}

const ShapeBuilder::GlyphPath& FieldShapes::PathOf(std::span<const uint8_t> outline, const Matrix& toDevice) {
  const auto bits = [&toDevice](Matrix::Element element) {
    return toDevice.isFloat ? std::bit_cast<int32_t>(element.real) : element.fixed;
  };
  const PathKey key{outline.data(),
                    outline.size(),
                    {bits(toDevice.a), bits(toDevice.b), bits(toDevice.c), bits(toDevice.d)},
                    toDevice.isFloat};
  auto found = glyphPaths_.find(key);
  if (found == glyphPaths_.end())
    found = glyphPaths_.emplace(key, ShapeBuilder::ReadGlyph(outline, toDevice)).first;
  return found->second;
}

template <typename AddSegments>
void FieldShapes::AddHairline(TextLayer layer, Rgba8 color, AddSegments addSegments) {
  RenderNodes* nodes = NodesOf(layer);
  if (!nodes) return;
  Stroker stroker(nodes->edges, nodes->settings);
  stroker.BeginPath(1, &NewFill(*nodes, color));
  addSegments(stroker, field_.Layout().ToDevice());
  stroker.EndPath();
}

void FieldShapes::AddLine(Point from, Point to, Rgba8 color, TextLayer layer) {
  AddHairline(layer, color, [&](Stroker& stroker, const Matrix& toDevice) {
    stroker.AddSegment(Curve::MakeLine(toDevice.TransformPoint(from), toDevice.TransformPoint(to)));
  });
}

void FieldShapes::AddBorder(const Rect& box, Rgba8 color) {
  AddHairline(TextLayer::Box, color, [&](Stroker& stroker, const Matrix& toDevice) {
    ForEachRectSide(box, toDevice, [&](const Curve& side) { stroker.AddSegment(side); });
  });
}

void FieldShapes::AddArea(const Rect& area, Rgba8 color) {
  if (RenderNodes* nodes = NodesOf(TextLayer::Box))
    nodes->AddRectEdges(area, field_.Layout().ToDevice(), NewFill(*nodes, color));
}

void FieldShapes::SetClip(const Rect& area) {
  if (!NodesOf(TextLayer::Text)) return;
  clip_ = Rect::Intersect(clip_.value_or(area), area);
  clipNodes_ = NewNodes();
  clipNodes_->AddRectEdges(*clip_, field_.Layout().ToDevice(), clipNodes_->ClipFill());
}

bool FieldShapes::MayShow(int32_t x, int32_t size) const {
  constexpr int64_t kReachInEms = 8;
  return !clip_ || (x + kReachInEms * size >= clip_->xmin && x - kReachInEms * size <= clip_->xmax);
}

}  // namespace lirra
