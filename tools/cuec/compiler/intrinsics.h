// The calls that compile to a single action. Each is named like its action with "__" in front, and the common
// ones have a plain name too. The operands of the payload come first and must be literals; the other
// arguments are pushed from left to right.
#pragma once

#include <cstdint>
#include <string_view>

#include "script/action_code.h"

namespace lirra::cue {

struct Intrinsic {
  static constexpr int kAnyCount = -1;

  std::string_view name;
  ActionCode code;
  int stackArguments = 0;
  bool givesValue = false;
  // One letter for each operand: b a byte, w a 16-bit word, t a text.
  std::string_view payload = "";
  // The action finds variables by name at run time, so those around it cannot live in registers.
  bool reachesVariables = false;
  // The whole payload, for the plain names that stand for an action with certain flags.
  int fixedFlags = -1;
};

const Intrinsic* FindIntrinsic(std::string_view name);

}  // namespace lirra::cue
