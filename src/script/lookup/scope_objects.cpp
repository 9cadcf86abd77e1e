#include "script/lookup/scope_objects.h"

#include "script/objects/running_rules.h"

namespace lirra {

ScopeObjects::ScopeObjects(Player& player, Timeline* clip) {
  if (!clip) clip = player.rootMovie;
  const RunFrame* frame = player.runFrames.Top();
  if (!frame || frame->legacy || !frame->scope) {
    Add(clip->scriptObject);
    if (!player.LegacyRulesInForce()) Add(player.GetGlobalObject());
    return;
  }
  // A chain ends with its timeline and the globals, and the current target takes that timeline's place.
  constexpr int kTimelinePosition = 2;
  const bool retargets = frame->scope->Length() > kTimelinePosition && !Running::IsLibraryMovie(*clip);
  for (const ScopeNode* node = frame->scope; node; node = node->Outer()) {
    Add(retargets && node->Length() == kTimelinePosition ? clip->scriptObject.Get() : node->Object());
  }
}

}  // namespace lirra
