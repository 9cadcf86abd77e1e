// A call that native code makes over and over, as a sort calls its compare function. What the request itself
// decides about the way the call takes is decided once, not at each call.
#pragma once

#include "script/interpreter/call_request.h"

namespace lirra {

class FunctionObject;
class Player;

class RepeatedCall {
 public:
  RepeatedCall(Player& player, const CallRequest& request);

  // What Player::Invoke gives for the request.
  ScriptValue operator()(CallArguments arguments);

 private:
  Player& player_;
  const CallRequest request_;
  // The function, when the request calls it plainly.
  FunctionObject* const plain_;
};

}  // namespace lirra
