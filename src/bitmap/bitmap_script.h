// Bitmaps as the arguments of native functions.
#pragma once

#include <memory>

#include "foundation/values/script_value.h"

namespace lirra {

class BitmapData;

namespace Native {

// That of a BitmapData object or of a clip that shows an attached bitmap; else null.
std::shared_ptr<BitmapData> ValueToBitmapSurface(ScriptValue value);

}  // namespace Native
}  // namespace lirra
