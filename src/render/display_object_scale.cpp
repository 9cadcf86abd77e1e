// Scripts set scale, size and rotation in the scale cache, from which the matrix is then put together again.

#include "foundation/geometry/fixed_trig.h"
#include "player/player.h"
#include "player/targets/clip_property.h"
#include "render/display_object.h"
#include "text/text_field.h"

namespace lirra {
namespace {

constexpr double kUnscaledPercent = 100;

// The angle between the two axes is kept, and with it any skew.
void RecomposeMatrix(DisplayObject& object, double xPercent, double yPercent) {
  const ScaleCache& scale = object.scale;
  const int32_t xScale = WrapToInt32(xPercent * 0.01 * Fixed::kOne);
  const int32_t yScale = WrapToInt32(yPercent * 0.01 * Fixed::kOne);
  const int32_t xAngle = WrapToInt32(scale.rotation * Fixed::kOne);
  const int32_t yAngle = xAngle + scale.yAxisAngle - scale.xAxisAngle;
  object.matrix = Matrix::FromFixed(Fixed::Mul(xScale, FixedTrig::Cos(xAngle)), Fixed::Mul(xScale, FixedTrig::Sin(xAngle)),
                                    -Fixed::Mul(yScale, FixedTrig::Sin(yAngle)), Fixed::Mul(yScale, FixedTrig::Cos(yAngle)),
                                    object.matrix.tx, object.matrix.ty);
  if (object.GetPlayer().IsContentVersion8OrLater()) object.matrix.ToFloat();
}

// A text field changes its box instead of stretching its text.
void ResizeTextBox(DisplayObject& object, bool width, double pixels) {
  const Rect before = object.EditText()->UpdateAutoSize();
  Rect box = before;
  (width ? box.xmax : box.ymax) = (width ? box.xmin : box.ymin) + WrapToInt32(pixels * kTwipsPerPixel);
  if (box == before || object.IsRemoved()) return;
  object.EditText()->SetFieldBounds(box);
  object.Invalidate();
}

// The other dimension keeps the size that it has in the parent.
void ScaleToSize(DisplayObject& object, bool width, double pixels) {
  constexpr double kPixelsPerTwip = 0.05;
  const auto percentOf = [](double size, int32_t unscaledTwips) {
    return unscaledTwips == 0 ? 0 : size / (unscaledTwips * kPixelsPerTwip) * kUnscaledPercent;
  };
  const Rect present = object.BoundsThroughParents(false, false);
  RecomposeMatrix(object, kUnscaledPercent, kUnscaledPercent);
  const Rect unscaled = object.BoundsThroughParents(false, false);
  object.scale.xScale = percentOf(width ? pixels : present.Width() * kPixelsPerTwip, unscaled.Width());
  object.scale.yScale = percentOf(width ? present.Height() * kPixelsPerTwip : pixels, unscaled.Height());
}

}  // namespace

void DisplayObject::SetScaleProperty(ClipProperty property, double value) {
  switch (property) {
    case ClipProperty::XScale: scale.xScale = value; break;
    case ClipProperty::YScale: scale.yScale = value; break;
    case ClipProperty::Rotation: scale.rotation = value; break;
    case ClipProperty::Width:
    case ClipProperty::Height:
      if (!EditText()) {
        ScaleToSize(*this, property == ClipProperty::Width, value);
      } else if (value >= 0) {
        return ResizeTextBox(*this, property == ClipProperty::Width, value);
      }
      break;
    default: break;
  }
  RecomposeMatrix(*this, scale.xScale, scale.yScale);
}

}  // namespace lirra
