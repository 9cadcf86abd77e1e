// Builds the frame in which a script function's body runs.
#pragma once

#include <span>

#include "foundation/values/script_value.h"

namespace lirra {

class FunctionObject;
class Player;
class ScriptObject;
class Timeline;

// A call whose function has been found.
struct Invocation {
  ScriptObject* function = nullptr;
  // May be a super object.
  ScriptObject* thisObject = nullptr;
  // For an inherited method: the object in the prototype chain just below the one that holds it.
  ScriptObject* heir = nullptr;
  Timeline* callingClip = nullptr;
  bool construct = false;
  bool superConstruct = false;
};

// Pushes the frame and takes the arguments off the value stack, which must hold them all.
void EnterScriptFunction(Player& player, FunctionObject& function, const Invocation& call,
                         size_t argumentCount);
// The same with arguments from elsewhere, argument 0 first.
void EnterScriptFunction(Player& player, FunctionObject& function, const Invocation& call,
                         std::span<const ScriptValue> arguments);

}  // namespace lirra
