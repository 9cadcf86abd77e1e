// The script object of a timeline. Scripts never hold it directly, only through its ClipRef.
#pragma once

#include "script/objects/script_object.h"

namespace lirra {

class ClipObject final : public ScriptObject {
 public:
  ClipObject(Player& player, Timeline& owner) : ScriptObject(player, Variety::Clip), timeline(&owner) {}

  const GcPtr<Timeline> timeline;
};

}  // namespace lirra
