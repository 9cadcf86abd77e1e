// The bounds that scripts and the focus ask for: of whole subtrees, and measured afresh each time.

#include "bitmap/cached_surface.h"
#include "player/movie/character_record.h"
#include "player/player.h"
#include "render/display_object.h"
#include "render/hit/hit_area_parts.h"
#include "render/render_state.h"
#include "render/shapes/drawing_shape.h"

namespace lirra {
namespace {

Rect AddChildBounds(Rect bounds, DisplayObject& object, const Matrix& matrix, bool edgeBounds) {
  for (DisplayObject* child = object.FirstChild(); child; child = child->NextSibling()) {
    bounds = Rect::Union(bounds, child->BoundsUnderMatrix(matrix, edgeBounds));
  }
  return bounds;
}

// `matrix` starts from the object's own coordinates.
Rect SubtreeBounds(DisplayObject& object, const Matrix& matrix, bool edgeBounds) {
  if (object.HadBitmapCache() && object.Ext().cachedSurface->applied.scrolls) {
    // The content moves behind a window that stays at the origin.
    const Rect& window = object.Ext().cachedSurface->applied.scrollRect;
    return Rect::TransformBounds(matrix, {0, window.Width(), 0, window.Height()});
  }
  return AddChildBounds(Rect::TransformBounds(matrix, object.LocalBounds(!edgeBounds)), object, matrix, edgeBounds);
}

Matrix LocalToDevice(DisplayObject& object) {
  const Matrix toDevice = Matrix::Concat(object.matrix, object.ParentToDeviceState().matrix);
  return object.HadBitmapCache() ? Matrix::Concat(object.Ext().cachedSurface->scrollOffset, toDevice) : toDevice;
}

// As with the children of a scale-9 grid, texts and the parts' own matrices do not count.
Rect LocalHitAreaBounds(DisplayObject& button) {
  Rect bounds = Rect::Empty();
  HitAreaParts parts(button);
  while (DisplayObject* part = parts.Next()) {
    const bool isText = part->Is(CharacterType::Text) || part->Is(CharacterType::EditText);
    if (!isText) bounds = Rect::Union(bounds, part->LocalBounds(false));
  }
  return bounds;
}

Rect DeviceHitAreaBounds(DisplayObject& button) {
  const Matrix toDevice = LocalToDevice(button);
  Rect bounds = Rect::Empty();
  HitAreaParts parts(button);
  while (DisplayObject* part = parts.Next()) {
    bounds = Rect::Union(bounds, part->ComputeBounds(Matrix::Concat(part->matrix, toDevice)));
  }
  return bounds;
}

Matrix IdentityFor(const DisplayObject& object) { return Matrix::Identity(object.GetPlayer().MatrixVersion()); }

}  // namespace

Rect DisplayObject::BoundsUnderMatrix(const Matrix& parentMatrix, bool edgeBounds) {
  return SubtreeBounds(*this, Matrix::Concat(matrix, parentMatrix), edgeBounds);
}

Rect DisplayObject::LocalTreeBounds(bool edgeBounds) { return SubtreeBounds(*this, IdentityFor(*this), edgeBounds); }

Rect DisplayObject::BoundsThroughParents(bool throughParents, bool edgeBounds) {
  return BoundsUnderMatrix(throughParents ? ParentToDeviceState(true).matrix : IdentityFor(*this), edgeBounds);
}

Rect DisplayObject::StageBounds(bool local) {
  if (IsSprite()) return local ? LocalTreeBounds(true) : BoundsThroughParents(true, false);
  if (Is(CharacterType::Button)) return local ? LocalHitAreaBounds(*this) : DeviceHitAreaBounds(*this);
  if (Is(CharacterType::EditText)) return Rect::TransformBounds(LocalToDevice(*this), LocalBounds(true));
  return Rect::Empty();
}

Rect DisplayObject::ContentBounds() {
  const Rect drawing = Ext().drawingShape ? Ext().drawingShape->LocalBounds(true) : Rect::Empty();
  const Rect content = AddChildBounds(drawing, *this, IdentityFor(*this), false);
  const Rect device = Rect::TransformBounds(Matrix::Concat(matrix, ParentRenderState().matrix), content.IsEmpty() ? Rect() : content);
  const int factor = TargetRasterContext().Factor();
  const auto wholePixels = [factor](int32_t length) { return (length + factor - 1) / factor; };
  const Point corner{device.xmin / factor, device.ymin / factor};
  return {corner.x, corner.x + wholePixels(device.Width()), corner.y, corner.y + wholePixels(device.Height())};
}

}  // namespace lirra
