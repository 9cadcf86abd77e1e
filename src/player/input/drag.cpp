// One clip at a time may follow the mouse.

#include <algorithm>

#include "player/display/display.h"
#include "player/movie/timeline.h"
#include "player/player.h"

namespace lirra {
namespace {

Matrix ParentToWindow(const DisplayObject& object) {
  const Display& display = object.GetDisplay();
  Matrix chain = Matrix::Identity(display.player.MatrixVersion());
  for (const DisplayObject* link = object.Parent(); link && link != display.root; link = link->Parent()) {
    chain = Matrix::Concat(chain, link->matrix);
  }
  return Matrix::Concat(chain, display.GetDeviceMatrix());
}

}  // namespace

void Player::StartDrag(Timeline* clip, bool lockCenter, std::optional<Rect> limits) {
  DisplayObject* object = clip ? clip->displayObject.Get() : nullptr;
  if (!object) return;
  object->flags.scriptOwnsTransform = true;
  object->flags.dragLocksCenter = lockCenter;
  drag = {.object = object, .updatePending = true, .anchor = mouse.position};
  if (limits) {
    drag.limits = Rect::FromCoords(limits->xmin * kTwipsPerPixel, limits->ymin * kTwipsPerPixel, limits->xmax * kTwipsPerPixel,
                                   limits->ymax * kTwipsPerPixel);
  }
}

void Player::StopDrag() {
  if (!drag.object) return;
  UpdateDropTarget();
  drag = {};
}

Point Player::MoveDraggedClip(Point point) {
  DisplayObject* clip = drag.object.Get();
  if (!clip) return point;
  const Matrix toWindow = ParentToWindow(*clip);
  const Matrix fromWindow = Matrix::Invert(toWindow, MatrixVersion());
  const bool locked = clip->flags.dragLocksCenter;
  const Point from{clip->matrix.tx, clip->matrix.ty};
  Point to = locked ? fromWindow.TransformPoint(point) : from - fromWindow.TransformVector(drag.anchor - point);
  if (const Rect& limits = drag.limits; !limits.IsEmpty()) {
    to = {std::clamp(to.x, limits.xmin, limits.xmax), std::clamp(to.y, limits.ymin, limits.ymax)};
    point = locked ? toWindow.TransformPoint(to) : drag.anchor - toWindow.TransformVector(from - to);
  }
  clip->matrix.tx = to.x;
  clip->matrix.ty = to.y;
  clip->Invalidate();
  drag.anchor = point;
  UpdateDropTarget();
  return point;
}

}  // namespace lirra
