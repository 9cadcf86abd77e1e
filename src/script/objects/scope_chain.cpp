#include "script/objects/scope_chain.h"

#include "script/objects/running_rules.h"
#include "script/objects/script_object.h"

namespace lirra {

ScopeNode::ScopeNode(ScriptObject* object, ScopeNode* outer, int32_t start, int32_t end)
    : length_(outer ? outer->length_ + 1 : 1), outer_(outer), start_(start), end_(end) {
  if (object && object->GetTimeline()) {
    clipRef_ = object->GetClipRef();
  } else {
    object_ = object;
  }
  CountPlainNodes();
}

void ScopeNode::CountPlainNodes() {
  // A wrapper is left to the search, although it is never a clip's either.
  const ScriptObject* object = object_.Get();
  const bool plain = !clipRef_ && (!object || object->IsOrdinary());
  plainAhead_ = plain ? static_cast<uint8_t>((outer_ ? outer_->plainAhead_ : 0) + 1) : 0;
}

[[gnu::flatten]] Timeline* ScopeChain::FirstClip(Player& player, const ScopeNode* chain) {
  for (; chain; chain = chain->Outer()) {
    const ScriptObject* object = chain->ObjectInHand();
    Timeline* clip = object ? object->GetTimeline() : nullptr;
    // The clip has gone, and another may have taken its path.
    if (!clip && chain->RefersToClip()) {
      object = chain->Object();
      clip = object ? object->GetTimeline() : nullptr;
    }
    if (clip && !Running::IsLibraryMovie(*clip) && Sandbox::CanAccessObjectQuietly(player, *object))
      return clip;
  }
  return nullptr;
}

}  // namespace lirra
