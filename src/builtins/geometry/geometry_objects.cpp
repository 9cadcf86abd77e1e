#include "builtins/geometry/geometry_objects.h"

#include "player/player.h"
#include "script/objects/native_call.h"

namespace lirra::GeometryObjects {
namespace {

template <typename... Numbers>
ScriptValue ConstructFromNumbers(NativeCall& call, std::string_view classPath, Numbers... numbers) {
  return Construct(call, classPath, {MakeValue(call.player, numbers)...});
}

}  // namespace

ScriptValue Construct(NativeCall& call, std::string_view classPath, CallArguments arguments) {
  Player& player = call.player;
  ScriptObject* constructor =
      player.GetVariable(call.clip, player.InternInScope(classPath)).value.ObjectOrNull();
  return constructor ? player.Construct(*constructor, arguments) : ScriptValue::Undefined();
}

ScriptValue NewRectangle(NativeCall& call, int x, int y, int width, int height) {
  return ConstructFromNumbers(call, "lirra.geom.Rectangle", x, y, width, height);
}

ScriptValue NewRectangleFromTwips(NativeCall& call, const Rect& twips) {
  constexpr int k = kTwipsPerPixel;
  return NewRectangle(call, twips.xmin / k, twips.ymin / k, twips.Width() / k, twips.Height() / k);
}

ScriptValue NewPoint(NativeCall& call, Point point) {
  return ConstructFromNumbers(call, "lirra.geom.Point", point.x, point.y);
}

ScriptValue NewMatrix(NativeCall& call, const Matrix& m) {
  return ConstructFromNumbers(call, "lirra.geom.Matrix", m.GetA(), m.GetB(), m.GetC(), m.GetD(),
                              m.tx * kPixelsPerTwip, m.ty * kPixelsPerTwip);
}

ScriptValue NewColorTransform(NativeCall& call, const ColorTransform& t) {
  constexpr double kOne = ColorTransform::kOne;
  return ConstructFromNumbers(call, "lirra.geom.ColorTransform", t.red.multiplier / kOne,
                              t.green.multiplier / kOne, t.blue.multiplier / kOne, t.alpha.multiplier / kOne,
                              t.red.addend, t.green.addend, t.blue.addend, t.alpha.addend);
}

}  // namespace lirra::GeometryObjects
