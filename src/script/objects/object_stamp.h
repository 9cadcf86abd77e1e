// The stamp of an object comes from its player's variable cache.
#pragma once

#include "player/player.h"
#include "script/objects/script_object.h"

namespace lirra {

// A stamp that no search keeps need not change.
inline void ScriptObject::Restamp() {
  if (!stampKept_) [[likely]]
    return;
  stamp_ = player_.variableCache.RenewKeptStamp();
  stampKept_ = false;
}

inline uint32_t ScriptObject::KeepStamp() {
  if (player_.variableCache.IsTooOld(stamp_)) stamp_ = player_.variableCache.RenewKeptStamp();
  stampKept_ = true;
  return stamp_;
}

}  // namespace lirra
