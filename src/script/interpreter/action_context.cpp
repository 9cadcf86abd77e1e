#include "script/interpreter/action_context.h"

#include "script/interpreter/fused_branch.h"

namespace lirra {

std::optional<FrameTarget> ActionContext::PopFrameTarget() {
  const std::string text = PopText();
  return player.ResolveFrameTarget(text, Target());
}

Timeline* ActionContext::FindClip(std::string_view path) {
  return path.empty() ? Target() : player.FindTargetChecked(Target(), path);
}

void ActionContext::PushText(std::string_view text) {
  Push(ScriptValue::FromCString(player.gc, text, Version()));
}

void ActionContext::FinishComparison(bool result) {
  const FusedBranch fused = FuseBranch(bytes, frame->position, result);
  frame->position = static_cast<int32_t>(fused.next);
  if (!fused.branched) PushBool(fused.result);
}

}  // namespace lirra
