// Makes objects of the geometry classes for native code, through their script constructors.
#pragma once

#include <string_view>

#include "foundation/geometry/matrix.h"
#include "foundation/geometry/rect.h"
#include "render/raster/color_transform.h"
#include "script/interpreter/call_request.h"

namespace lirra {

struct NativeCall;

// Each gives undefined when the calling clip cannot see the class.
namespace GeometryObjects {

ScriptValue Construct(NativeCall& call, std::string_view classPath, CallArguments arguments);
ScriptValue NewRectangle(NativeCall& call, int x, int y, int width, int height);
// In whole pixels, truncated.
ScriptValue NewRectangleFromTwips(NativeCall& call, const Rect& twips);
ScriptValue NewPoint(NativeCall& call, Point point);
ScriptValue NewMatrix(NativeCall& call, const Matrix& matrix);
ScriptValue NewColorTransform(NativeCall& call, const ColorTransform& transform);

}  // namespace GeometryObjects
}  // namespace lirra
