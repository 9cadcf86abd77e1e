// Makes objects of the geometry classes for native code, through their script constructors.
#pragma once

#include "foundation/values/script_value.h"

namespace lirra {

struct NativeCall;

// Each gives undefined when the calling clip cannot see the class.
namespace GeometryObjects {

ScriptValue NewRectangle(NativeCall& call, int x, int y, int width, int height);

}  // namespace GeometryObjects
}  // namespace lirra
