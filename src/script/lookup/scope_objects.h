// The objects in which the running code looks for a variable, innermost first.
#pragma once

#include <array>
#include <cstddef>
#include <utility>

#include "player/actions/run_frame_stack.h"
#include "player/player.h"
#include "script/objects/running_rules.h"
#include "script/objects/scope_chain.h"

namespace lirra {

// The scope objects of `clip`, the current target (the root movie if null), one after another, innermost
// first. Clips that are gone are left out.
class ScopeWalk {
 public:
  // A chain ends with its timeline and the globals, and the current target takes that timeline's place.
  static constexpr int kTimelinePosition = ScopeChain::kTimelinePosition;

  ScopeWalk(Player& player, Timeline* clip) : clip_(clip ? clip : player.rootMovie) {
    const RunFrame* frame = player.runFrames.Top();
    if (!frame || frame->legacy || !frame->scope) {
      timeline_ = clip_->scriptObject;
      global_ = player.LegacyRulesInForce() ? nullptr : player.GetGlobalObject();
      return;
    }
    node_ = frame->scope;
    retargets_ = node_->Length() > kTimelinePosition && !Running::IsLibraryMovie(*clip_);
  }

  // Null after the last.
  ScriptObject* Next() {
    while (node_) {
      const ScopeNode* node = std::exchange(node_, node_->Outer());
      ScriptObject* object =
          retargets_ && node->Length() == kTimelinePosition ? clip_->scriptObject.Get() : node->Object();
      if (object) return object;
    }
    return timeline_ ? std::exchange(timeline_, nullptr) : std::exchange(global_, nullptr);
  }

 private:
  Timeline* const clip_;
  const ScopeNode* node_ = nullptr;
  bool retargets_ = false;
  // Without a chain, only these two.
  ScriptObject* timeline_ = nullptr;
  ScriptObject* global_ = nullptr;
};

// Calls visit(ScriptObject&) for each scope object until one call returns true, and tells whether one did.
template <typename Visit>
bool VisitScopeObjects(Player& player, Timeline* clip, Visit visit) {
  ScopeWalk walk(player, clip);
  while (ScriptObject* object = walk.Next()) {
    if (visit(*object)) return true;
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
