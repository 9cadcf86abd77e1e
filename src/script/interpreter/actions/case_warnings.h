// From version 7 names are case-sensitive, which breaks content that was written before. When a name is
// missing, these tell whether it exists in another case, so that the author can be warned. They run no
// script.
#pragma once

#include "foundation/values/script_value.h"

namespace lirra {

class Player;
class ScriptObject;
class Timeline;

bool HasMemberInOtherCase(const Player& player, const ScriptObject& object, ScriptValue name);
bool HasVariableInOtherCase(Player& player, Timeline* clip, ScriptValue name);

}  // namespace lirra
