// Rectangles, points and matrices from objects that merely have the right members.
#include "foundation/geometry/matrix.h"
#include "foundation/numbers/int_conversion.h"
#include "player/player.h"
#include "script/objects/script_object.h"

namespace lirra {
namespace {

// Hands the number in an own member to `store`; false when there is no such member.
template <typename Store>
bool ReadOwnNumber(ScriptValue value, std::string_view name, Store store) {
  const ScriptObject* object = value.ObjectOrNull();
  const std::optional<ScriptValue> member = object ? object->GetOwn(name) : std::nullopt;
  if (member) store(member->ToNumber(object->GetPlayer()));
  return member.has_value();
}

}  // namespace

bool Player::ValueToRect(ScriptValue value, Rect& rect) {
  double left = 0;
  double top = 0;
  return ReadOwnNumber(value, "x", [&](double x) { rect.xmin = TruncateToInt32(left = x); }) &&
         ReadOwnNumber(value, "y", [&](double y) { rect.ymin = TruncateToInt32(top = y); }) &&
         ReadOwnNumber(value, "width", [&](double width) { rect.xmax = TruncateToInt32(left + width); }) &&
         ReadOwnNumber(value, "height", [&](double height) { rect.ymax = TruncateToInt32(top + height); });
}

bool Player::ValueToPoint(ScriptValue value, Point& point) {
  return ReadOwnNumber(value, "x", [&](double x) { point.x = TruncateToInt32(x); }) &&
         ReadOwnNumber(value, "y", [&](double y) { point.y = TruncateToInt32(y); });
}

bool Player::ValueToMatrix(ScriptValue value, Matrix& matrix) {
  if (!value.IsObject()) return false;
  matrix = Matrix::Identity(CurrentContentVersion());
  return ReadOwnNumber(value, "a", [&](double a) { matrix.SetA(a); }) &&
         ReadOwnNumber(value, "b", [&](double b) { matrix.SetB(b); }) &&
         ReadOwnNumber(value, "c", [&](double c) { matrix.SetC(c); }) &&
         ReadOwnNumber(value, "d", [&](double d) { matrix.SetD(d); }) &&
         ReadOwnNumber(value, "tx", [&](double x) { matrix.tx = TruncateToInt32(x * kTwipsPerPixel); }) &&
         ReadOwnNumber(value, "ty", [&](double y) { matrix.ty = TruncateToInt32(y * kTwipsPerPixel); });
}

}  // namespace lirra
