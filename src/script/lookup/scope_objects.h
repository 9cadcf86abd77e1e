// The objects in which the running code looks for a variable, innermost first.
#pragma once

#include <array>
#include <cstddef>

#include "player/actions/run_frame_stack.h"
#include "player/player.h"
#include "script/objects/running_rules.h"
#include "script/objects/scope_chain.h"

namespace lirra {

// Calls visit(ScriptObject&) for each scope object of `clip`, the current target (the root movie if null),
// until one call returns true, and tells whether one did. Clips that are gone are left out.
template <typename Visit>
bool VisitScopeObjects(Player& player, Timeline* clip, Visit visit) {
  if (!clip) clip = player.rootMovie;
  const RunFrame* frame = player.runFrames.Top();
  if (!frame || frame->legacy || !frame->scope) {
    ScriptObject* timeline = clip->scriptObject;
    ScriptObject* global = player.LegacyRulesInForce() ? nullptr : player.GetGlobalObject();
    return (timeline && visit(*timeline)) || (global && visit(*global));
  }
  // A chain ends with its timeline and the globals, and the current target takes that timeline's place.
  constexpr int kTimelinePosition = 2;
  const bool retargets = frame->scope->Length() > kTimelinePosition && !Running::IsLibraryMovie(*clip);
  for (const ScopeNode* node = frame->scope; node; node = node->Outer()) {
    ScriptObject* object =
        retargets && node->Length() == kTimelinePosition ? clip->scriptObject.Get() : node->Object();
    if (object && visit(*object)) return true;
  }
  return false;
}

// The same objects in a list, for the machine stack only.
class ScopeObjects {
 public:
  ScopeObjects(Player& player, Timeline* clip) {
    VisitScopeObjects(player, clip, [this](ScriptObject& object) {
      objects_[count_++] = &object;
      return false;
    });
  }

  ScriptObject* const* begin() const { return objects_.data(); }
  ScriptObject* const* end() const { return objects_.data() + count_; }
  size_t size() const { return count_; }
  ScriptObject* operator[](size_t index) const { return objects_[index]; }

 private:
  std::array<ScriptObject*, ScopeChain::kMaxLength> objects_;
  size_t count_ = 0;
};

}  // namespace lirra
