// What a caller knows of each of its requests before it makes one, so that the path of its calls can leave
// out the tests that cannot apply. The call actions each take a path made for them; Player::CallMethod takes
// the one for any request.
#pragma once

#include "foundation/values/script_value.h"

namespace lirra {

class Player;
class ScriptObject;
class Timeline;

namespace call_path {

struct Site {
  // A function value may be given in place of the lookup.
  bool givesFunction = true;
  // A this object may be given; without one the name is a variable.
  bool givesThis = true;
  bool mayConstruct = true;
};

// The call of a call action, which gives no function value: true when a script function's frame was pushed,
// otherwise the answer is on the stack. `thisObject` is null for a call by name. One for each call action.
template <Site kSite>
bool CallFromAction(Player& player, ScriptObject* thisObject, ScriptValue name, Timeline* clip,
                    int argumentCount);

}  // namespace call_path
}  // namespace lirra
