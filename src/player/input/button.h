// A button shows the children that its definition lists for its present state.
#pragma once

#include "render/display_object.h"

namespace lirra::Button {

void SetState(DisplayObject& button, ButtonState state);

}  // namespace lirra::Button
