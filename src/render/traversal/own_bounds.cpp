// The bounds of what an object shows itself, without its children.

#include <algorithm>

#include "player/display/display.h"
#include "player/movie/character_record.h"
#include "render/display_object.h"
#include "render/raster/raster_context.h"
#include "render/shapes/drawing_shape.h"
#include "render/static_text/static_text_builder.h"
#include "text/text_field.h"

namespace lirra {
namespace {

// From the flags byte of a shape or morph.
StrokeScaling StrokeScalingOf(uint8_t flags) { return {.scaling = (flags & 1) != 0, .nonScaling = (flags & 2) != 0}; }

bool IsUnderScale9Grid(const DisplayObject& object) {
  const bool inherits = object.Parent() && (object.Is(CharacterType::Shape) || object.Is(CharacterType::MorphShape));
  return !object.Ext().scale9Grid.IsEmpty() || (inherits && !object.Parent()->Ext().scale9Grid.IsEmpty());
}

// A line is equally wide in all directions however its shape is stretched, so its margin is mapped on its own.
Rect StrokeBoundsUnderMatrix(const DisplayObject& object, const Rect& edges, const Rect& strokes, const Matrix& matrix, StrokeScaling lines) {
  Rect bounds = Rect::TransformBounds(matrix, edges);
  if (edges == strokes) return bounds;
  if (IsUnderScale9Grid(object)) lines = {.nonScaling = true};
  int32_t half = std::max({edges.xmin - strokes.xmin, strokes.xmax - edges.xmax, edges.ymin - strokes.ymin, strokes.ymax - edges.ymax, 0});
  // A square cap reaches furthest along its diagonal.
  if (matrix.IsNonRectilinear()) half = half * 142 / 100;

  int32_t margin = 0;
  if (lines.scaling || !lines.nonScaling) margin = (matrix.TransformLength(2 * half) + 1) / 2;
  if (lines.nonScaling) {
    const Point mapped = matrix.TransformVector({2 * half, 2 * half});
    const int32_t oneWay = (std::max(SaturatingAbs(mapped.x), SaturatingAbs(mapped.y)) + 1) / 2;
    margin = std::max({margin, oneWay, half * object.GetDisplay().raster->Factor() / kTwipsPerPixel});
  }
  bounds.Outset(margin);
  return bounds;
}

Rect ShapeBoundsUnderMatrix(DisplayObject& object, const Matrix& matrix) {
  const CharacterRecord& character = *object.character;
  const bool mapsStrokesApart = object.ContentVersion() >= 8;
  if (const auto* morph = character.As<MorphCharacter>()) {
    const Rect strokes = Rect::Interpolate(character.bounds, morph->endBounds, object.Ext().ratio);
    const Rect edges = mapsStrokesApart ? Rect::Interpolate(character.edgeBounds, morph->endEdgeBounds, object.Ext().ratio) : strokes;
    return StrokeBoundsUnderMatrix(object, edges, strokes, matrix, StrokeScalingOf(morph->flags));
  }
  const Rect strokes = object.LocalBounds(true);
  if (!mapsStrokesApart || strokes.IsEmpty()) return Rect::TransformBounds(matrix, strokes);
  const Rect edges = object.LocalBounds(false);
  if (const auto* shape = character.As<ShapeCharacter>()) {
    return StrokeBoundsUnderMatrix(object, edges, strokes, matrix, StrokeScalingOf(shape->flags));
  }
  if (matrix.IsNearIdentityLinear()) return Rect::TransformBounds(matrix, strokes);
  const DrawingShape* drawing = object.Ext().drawingShape.get();
  return StrokeBoundsUnderMatrix(object, edges, strokes, matrix, drawing ? drawing->GetStrokeScaling() : StrokeScaling{true, true});
}

}  // namespace

Rect DisplayObject::LocalBounds(bool withStrokes) {
  if (!character) return Rect::Empty();
  if (editText_) return editText_->UpdateAutoSize();
  if (Ext().drawingShape && (IsSprite() || Is(CharacterType::LevelRoot) || Is(CharacterType::Shape))) {
    return Ext().drawingShape->LocalBounds(withStrokes);
  }
  return withStrokes || ContentVersion() < 8 ? character->bounds : character->edgeBounds;
}

Rect DisplayObject::ComputeBounds(const Matrix& toDevice) {
  if (!character) return Rect::Empty();
  Rect bounds = ShapeBoundsUnderMatrix(*this, toDevice);
  // A field's border lies a pixel outside.
  if (editText_) bounds.Outset(TargetRasterContext().Factor());
  if (Is(CharacterType::Text)) bounds = Rect::Union(bounds, StaticTextBuilder::SelectionBounds(*this, toDevice));
  return bounds;
}

}  // namespace lirra
