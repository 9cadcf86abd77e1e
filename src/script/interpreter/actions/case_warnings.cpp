#include "script/interpreter/actions/case_warnings.h"

#include <algorithm>

#include "player/player.h"
#include "render/display_object.h"
#include "script/lookup/scope_objects.h"
#include "script/objects/sandbox.h"
#include "script/objects/script_object.h"

namespace lirra {

bool HasMemberInOtherCase(const Player& player, const ScriptObject& object, ScriptValue name) {
  if (!Sandbox::IsInCurrentDomain(player, object)) return false;
  const ScriptObject* holder = &object;
  for (int links = 0; holder && links < kPrototypeWalkLimit; ++links, holder = holder->CachedPrototype()) {
    const PropertySlot* slot = holder->FindSlotUnchecked(name, false);
    if (slot && slot->Name() != name) return true;
  }
  const DisplayObject* clip = object.GetDisplayObject();
  for (const DisplayObject* child = clip ? clip->FirstChild() : nullptr; child;
       child = child->NextSibling()) {
    if (ScriptValue::NamesEqual(child->Name(), name, false)) return true;
  }
  return false;
}

bool HasVariableInOtherCase(Player& player, Timeline* clip, ScriptValue name) {
  const ScopeObjects scope(player, clip);
  return std::any_of(scope.begin(), scope.end(),
                     [&](const ScriptObject* object) { return HasMemberInOtherCase(player, *object, name); });
}

}  // namespace lirra
