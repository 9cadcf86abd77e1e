// The objects in which a name is looked for, innermost first. Chains share their outer nodes: a function
// keeps the chain in which it was defined, and each call puts its locals in front of that.
#pragma once

#include <cstdint>

#include "foundation/gc/gc_ptr.h"
#include "script/objects/clip_ref.h"

namespace lirra {

class Player;

namespace ScopeChain {

// A chain ends with its timeline and the globals; the node of the timeline has this length.
inline constexpr int kTimelinePosition = 2;

}  // namespace ScopeChain

class ScopeNode final : public CountedObject {
 public:
  ScopeNode(ScriptObject* object, ScopeNode* outer, int32_t start, int32_t end);
  // For an object that belongs to no clip, such as the locals of a call, without a range.
  ScopeNode(ScriptObject& object, ScopeNode* outer)
      : length_(outer ? outer->length_ + 1 : 1), object_(&object), outer_(outer), start_(0), end_(0) {
    CountPlainNodes();
  }
  ~ScopeNode() override {
    if (keptForLookups_) [[unlikely]]
      NoteEndForLookups();
  }

  // Null for a clip that is gone.
  ScriptObject* Object() const { return clipRef_ ? clipRef_->Resolve() : object_.Get(); }
  // The same without following a clip's path: what Object() gives while the object still has its timeline.
  ScriptObject* ObjectInHand() const { return clipRef_ ? clipRef_->Referent() : object_.Get(); }
  bool RefersToClip() const { return clipRef_ != nullptr; }
  ScopeNode* Outer() const { return outer_; }
  // The number of nodes from this one outwards.
  int Length() const { return length_; }
  // The first node from this one outwards that is not plain, null if there is none. A plain node holds no
  // object, or one that can never be a clip's: no search for a clip stops at it, now or later, as a node keeps
  // its object for good and an object never becomes a clip's.
  const ScopeNode* PastPlainNodes() const {
    const ScopeNode* node = this;
    for (int n = plainAhead_; n > 0; --n) node = node->outer_.Get();
    return node;
  }
  // Answers of the variable cache are filed under this chain: its end is a change for them.
  void KeepForLookups() const { keptForLookups_ = true; }
  // The locals of a call, in front of the chain's timeline and globals: an object of no clip, which holds for
  // good the variables of the call, and which a read tries first.
  bool HoldsCallLocals() const { return callLocals_; }
  void NoteCallLocals() { callLocals_ = length_ > ScopeChain::kTimelinePosition; }

  // The scope of a with or catch block holds only between two offsets of the code, both included.
  bool HasRange() const { return start_ != 0; }
  int32_t Start() const { return start_; }
  int32_t End() const { return end_; }
  bool Covers(int32_t position) const { return !HasRange() || (position >= start_ && position <= end_); }
  // For the functions defined in the block, the scope holds for good.
  void ForgetRange() { start_ = 0; }

 private:
  void NoteEndForLookups() const;
  void CountPlainNodes();

  uint8_t length_;
  mutable bool keptForLookups_ = false;
  bool callLocals_ = false;
  // The plain nodes from this one outwards before the first that is not, or fewer: a count that has gone
  // round tells of fewer nodes than there are, which the search then meets one by one.
  uint8_t plainAhead_ = 0;
  CountedPtr<ScriptObject> object_;
  GcPtr<ClipRef> clipRef_;  // In place of the object, for a clip.
  CountedPtr<ScopeNode> outer_;
  int32_t start_;
  int32_t end_;
};

namespace ScopeChain {

inline constexpr int kMaxLength = 16;

inline bool IsFull(const ScopeNode* chain) { return chain && chain->Length() >= kMaxLength; }

// A full chain is returned as it is.
inline ScopeNode* Push(Gc& gc, ScriptObject* object, ScopeNode* outer, int32_t start = 0, int32_t end = 0) {
  return IsFull(outer) ? outer : gc.New<ScopeNode>(object, outer, start, end);
}

// The same for an object that belongs to no clip, the scope of a call's locals.
inline ScopeNode* PushLocals(Gc& gc, ScriptObject& locals, ScopeNode* outer) {
  if (IsFull(outer)) return outer;
  ScopeNode* node = gc.New<ScopeNode>(locals, outer);
  node->NoteCallLocals();
  return node;
}

// The chain without the blocks that the position has left.
inline ScopeNode* DropExpired(ScopeNode* chain, int32_t position) {
  for (; chain && !chain->Covers(position); chain = chain->Outer()) chain->ForgetRange();
  return chain;
}

// The innermost clip that the running code may touch, not counting the movie of the built-in classes.
Timeline* FirstClip(Player& player, const ScopeNode* chain);

}  // namespace ScopeChain
}  // namespace lirra
