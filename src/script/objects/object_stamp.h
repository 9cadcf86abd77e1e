// The stamp of an object comes from its player's variable cache.
#pragma once

#include "player/player.h"
#include "script/objects/script_object.h"

namespace lirra {

inline void ScriptObject::Restamp() { stamp_ = player_.variableCache.NewStamp(); }

}  // namespace lirra
