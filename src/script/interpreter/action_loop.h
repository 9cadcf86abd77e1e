// The innermost loop of the interpreter. Inside a window of the code in which no try block or scope can end,
// nothing needs looking after between two actions, so they run back to back.
#pragma once

#include "script/interpreter/action_context.h"

namespace lirra {

// Runs the action at the frame's position, which must lie in the code's bytes, and then further actions for
// as long as the position stays in the window and nothing calls for attention.
Flow RunActionsInWindow(ActionContext& context, CodeRange window);

// Passes over the action at the frame's position.
Flow SkipAction(ActionContext& context);

}  // namespace lirra
