// What a caller knows of each of its requests before it makes one, so that the path of its calls can leave
// out the tests that cannot apply. The call actions each take a path made for them; Player::CallMethod takes
// the one for any request.
#pragma once

namespace lirra {

class ActionContext;

namespace call_path {

struct Site {
  // A function value may be given in place of the lookup.
  bool givesFunction = true;
  // A this object may be given; without one the name is a variable.
  bool givesThis = true;
  bool mayConstruct = true;
};

// The call actions, which take their operands off the stack themselves: by name, or of a method of an
// object, constructing or not. When a script function's frame was pushed, the interpreter runs it next.
template <bool kConstruct>
void OpCallByName(ActionContext& action);
template <bool kConstruct>
void OpCallMethod(ActionContext& action);

// Makes the interpreter run the frame that an action has just pushed, and this one after it.
void SwitchToPushedFrame(ActionContext& action);

}  // namespace call_path
}  // namespace lirra
