#include "text/fonts/field_shapes.h"

#include <algorithm>
#include <bit>
#include <functional>

#include "render/display_object.h"
#include "render/raster/stroker.h"
#include "render/render_nodes.h"
#include "render/shapes/shape_builder.h"
#include "render/static_text/font.h"
#include "text/text_field.h"

namespace lirra {

FieldShapes::FieldShapes(TextField& field, const ColorTransform& colors) : field_(field), colors_(colors) {}
FieldShapes::~FieldShapes() = default;

void FieldShapes::PlacedGlyphs::Clear() {
  edges.clear();
  ranges.clear();
  fonts.clear();
}

void FieldShapes::End() {
  clip_.reset();
  if (!glyphFills_.empty()) glyphFills_.clear();
  if (!glyphPaths_.empty()) glyphPaths_.clear();
  // A scope that only measured leaves the glyphs of the last drawing.
  if (!glyphs_.ranges.empty()) {
    std::swap(lastGlyphs_, glyphs_);
    glyphs_.Clear();
  }
}

void FieldShapes::ReleaseNodes() {
  TakeNodes();
  lastGlyphs_.Clear();
  glyphs_.Clear();
}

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

void FieldShapes::AddGlyph(const std::shared_ptr<CharacterRecord>& font, uint32_t index,
                           const Matrix& toDevice, Rgba8 color) {
  RenderNodes* nodes = NodesOf(TextLayer::Text);
  if (!nodes || !font) return;
  RasterFill*& fill = glyphFills_[color.ToPixel()];
  if (!fill) fill = &NewFill(*nodes, color);
  const size_t first = nodes->edges.size();
  if (!ReplayGlyph(*font, index, toDevice, *fill, *nodes)) {
    ShapeBuilder::BuildGlyph(PathOf(Font::GlyphOutline(*font, index), toDevice), {toDevice.tx, toDevice.ty},
                             *fill, nodes->edges, nodes->settings);
  }
  // Edges dropped at the limit would be missing wherever it is found again.
  if (nodes->edges.size() < EdgeBuilder::kMaxEdges)
    KeepGlyph(font, index, toDevice, std::span(nodes->edges).subspan(first), nodes->settings);
}

FieldShapes::PlacedKey FieldShapes::KeyOf(const CharacterRecord& font, uint32_t index,
                                          const Matrix& toDevice) {
  const auto bits = [&toDevice](Matrix::Element element) {
    return toDevice.isFloat ? std::bit_cast<int32_t>(element.real) : element.fixed;
  };
  return {&font,
          index,
          {bits(toDevice.a), bits(toDevice.b), bits(toDevice.c), bits(toDevice.d), toDevice.tx, toDevice.ty},
          toDevice.isFloat};
}

size_t FieldShapes::PlacedKeyHash::operator()(const PlacedKey& key) const {
  size_t hash = std::hash<const CharacterRecord*>()(key.font) ^ key.index;
  for (const int32_t element : key.matrix) hash = hash * 1'000'003 ^ static_cast<uint32_t>(element);
  return hash;
}

// A glyph's edges follow from its outline, its matrix and the settings alone, as long as none is dropped at
// the limit; their fills are the glyph's fill wherever they have one.
bool FieldShapes::ReplayGlyph(const CharacterRecord& font, uint32_t index, const Matrix& toDevice,
                              RasterFill& fill, RenderNodes& nodes) {
  if (lastGlyphs_.ranges.empty() || lastGlyphs_.settings != nodes.settings) return false;
  const auto found = lastGlyphs_.ranges.find(KeyOf(font, index, toDevice));
  if (found == lastGlyphs_.ranges.end()) return false;
  const auto [first, count] = found->second;
  if (nodes.edges.size() + count >= EdgeBuilder::kMaxEdges) return false;
  const auto kept = lastGlyphs_.edges.begin() + first;
  const size_t at = nodes.edges.size();
  nodes.edges.insert(nodes.edges.end(), kept, kept + count);
  for (RasterEdge& edge : std::span(nodes.edges).subspan(at)) {
    edge.fill0 = edge.fill0 ? &fill : nullptr;
    edge.fill1 = edge.fill1 ? &fill : nullptr;
  }
  return true;
}

void FieldShapes::KeepGlyph(const std::shared_ptr<CharacterRecord>& font, uint32_t index,
                            const Matrix& toDevice, std::span<const RasterEdge> built,
                            const EdgeBuilder::Settings& settings) {
  if (glyphs_.ranges.empty()) glyphs_.settings = settings;
  if (glyphs_.settings != settings) return;
  const auto [place, isNew] =
      glyphs_.ranges.try_emplace(KeyOf(*font, index, toDevice), static_cast<uint32_t>(glyphs_.edges.size()),
                                 static_cast<uint32_t>(built.size()));
  if (!isNew) return;
  glyphs_.edges.insert(glyphs_.edges.end(), built.begin(), built.end());
  if (glyphs_.fonts.empty() || glyphs_.fonts.back() != font) {
    if (std::find(glyphs_.fonts.begin(), glyphs_.fonts.end(), font) == glyphs_.fonts.end())
      glyphs_.fonts.push_back(font);
  }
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
