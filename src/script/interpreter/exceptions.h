// Throwing, and the try statements that catch. The exception state belongs to the player, so it carries
// across frames and across native code: a frame without a handler simply ends, and the one below sees the
// same state.
#pragma once

#include "script/interpreter/action_context.h"

namespace lirra {

void OpTry(ActionContext& action);
void OpThrow(ActionContext& action);
void OpReturn(ActionContext& action);

// Ends the handlers that the position has left and takes a pending throw or return to the next catch or
// finally block. Anything but Continue ends the frame's code.
Flow FollowTryHandlers(ActionContext& action);
// For a frame whose code ends inside try statements.
void AbandonTryHandlers(Player& player, RunFrame& frame);

void ReportUncaughtException(Player& player);
void ClearExceptions(Player& player);

}  // namespace lirra
