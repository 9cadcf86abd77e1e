#include <algorithm>
#include <cmath>
#include <utility>

#include "bitmap/cached_surface.h"
#include "foundation/geometry/fixed_trig.h"
#include "player/display/display.h"
#include "player/movie/character_record.h"
#include "player/movie/timeline.h"
#include "player/player.h"
#include "text/text_field.h"

namespace lirra {
namespace {

enum class OwnScrolling { Counts, Ignored };

Matrix MatrixToStage(const DisplayObject& object, bool device, OwnScrolling ownScrolling) {
  const Display& display = object.GetDisplay();
  Matrix chain = Matrix::Identity(display.player.MatrixVersion());
  for (const DisplayObject* link = &object; link && link != display.root; link = link->Parent()) {
    if (link->HadBitmapCache() && (link != &object || ownScrolling == OwnScrolling::Counts)) {
      chain = Matrix::Concat(chain, std::as_const(link->Ext().cachedSurface->scrollOffset));
    }
    chain = Matrix::Concat(chain, link->matrix);
  }
  return device ? Matrix::Concat(chain, display.GetDeviceMatrix()) : chain;
}

double ToPixels(int32_t twips) { return static_cast<double>(twips) / kTwipsPerPixel; }

// Shapes and text fields are where their box begins; everything else is where its origin is.
Point PositionOf(DisplayObject& object) {
  if (object.Is(CharacterType::Shape) || object.Is(CharacterType::MorphShape) ||
      object.Is(CharacterType::EditText)) {
    const Rect bounds = object.LocalBounds(true);
    return object.matrix.TransformPoint({bounds.xmin, bounds.ymin});
  }
  return {object.matrix.tx, object.matrix.ty};
}

// Content before version 5 reads scale and rotation back from the matrix, in 32-bit arithmetic.
double LegacyScale(Point column) {
  return Fixed::ToDouble(std::min(Point::Length(column), INT32_MAX / 100) * 100);
}

double ScaleOf(const DisplayObject& object, ClipProperty axis) {
  const bool horizontal = axis == ClipProperty::XScale;
  if (!object.GetPlayer().LegacyRulesInForce()) return horizontal ? object.scale.xScale : object.scale.yScale;
  const Matrix m = object.matrix.AsFixed();
  return LegacyScale(horizontal ? Point{m.a.fixed, m.b.fixed} : Point{m.c.fixed, m.d.fixed});
}

double RotationOf(const DisplayObject& object) {
  if (object.GetPlayer().LegacyRulesInForce()) {
    const Matrix m = object.matrix.AsFixed();
    return Fixed::ToDouble(FixedTrig::Atan2(m.b.fixed, m.a.fixed));
  }
  const double degrees = std::fmod(object.scale.rotation, 360);
  if (degrees > 180) return degrees - 360;
  return degrees < -180 ? degrees + 360 : degrees;
}

std::optional<double> GeometryNumber(Player& player, DisplayObject& object, ClipProperty property) {
  switch (property) {
    case ClipProperty::X: return ToPixels(PositionOf(object).x);
    case ClipProperty::Y: return ToPixels(PositionOf(object).y);
    case ClipProperty::XScale:
    case ClipProperty::YScale: return ScaleOf(object, property);
    case ClipProperty::Alpha:
      return object.Ext().colorTransform.alpha.multiplier * 100.0 / ColorTransform::kOne;
    case ClipProperty::Width: return ToPixels(object.BoundsThroughParents(false, false).Width());
    case ClipProperty::Height: return ToPixels(object.BoundsThroughParents(false, false).Height());
    case ClipProperty::Rotation: return RotationOf(object);
    case ClipProperty::XMouse: return ToPixels(player.GlobalToLocal(object, player.mouse.position, true).x);
    case ClipProperty::YMouse: return ToPixels(player.GlobalToLocal(object, player.mouse.position, true).y);
    default: return std::nullopt;
  }
}

}  // namespace

DisplayObject* Player::PlaceAtDepth(Timeline* source, ScriptValue name, int depth, ScriptObject* initObject) {
  if (!source || !source->displayObject || source->IsMainTimeline()) return nullptr;
  if (depth < 0 || depth > kMaxScriptDepth) return nullptr;
  Timeline* parent = source->displayObject->Parent()->timeline;
  return parent ? parent->DuplicateClip(*source, name, depth, initObject) : nullptr;
}

void Player::RemoveScriptClip(Timeline* clip) {
  const int depth = clip && clip->displayObject ? clip->displayObject->depth : 0;
  if (depth >= kFirstScriptDepth && depth < kFirstReservedDepth) UnloadClip(clip, false);
}

Point Player::LocalToGlobal(const DisplayObject& object, Point point, bool device) const {
  return MatrixToStage(object, device, OwnScrolling::Counts).TransformPoint(point);
}

Point Player::GlobalToLocal(const DisplayObject& object, Point point, bool device) const {
  return Matrix::Invert(MatrixToStage(object, device, OwnScrolling::Counts), MatrixVersion())
      .TransformPoint(point);
}

Rect Player::ClipStageBounds(DisplayObject& object, bool device) const {
  const Matrix own = std::exchange(object.matrix, MatrixToStage(object, device, OwnScrolling::Ignored));
  const Rect bounds = object.BoundsThroughParents(false, false);
  object.matrix = own;
  return bounds;
}

std::optional<ScriptValue> Player::GetGeometryProperty(DisplayObject& object, ClipProperty property) {
  if (property == ClipProperty::Visible) return ScriptValue::FromBool(object.flags.visible);
  const std::optional<double> number = GeometryNumber(*this, object, property);
  if (!number) return std::nullopt;
  return ScriptValue::FromNumber(gc, *number);
}

void Player::ForgetClipPaths(DisplayObject& subtree) {
  for (DisplayObject* child = subtree.FirstChild(); child; child = child->NextSibling())
    ForgetClipPaths(*child);
  if (Timeline* timeline = subtree.OwnTimeline()) {
    timeline->slashPath.clear();
    timeline->dotPath.clear();
  }
}

void Player::RebindTextVariables(DisplayObject& subtree) {
  if (TextField* field = subtree.EditText()) field->BindVariable();
  for (DisplayObject* child = subtree.FirstChild(); child; child = child->NextSibling())
    RebindTextVariables(*child);
}

}  // namespace lirra
