// A loop that runs long enough for the time check to find the interpreter inside it, and whose body is made
// only of actions that the action loop does in place on numbers and registers, is decoded once into steps
// with their operands read; its turns then run without reading, bounding and dispatching each action again.
//
// A step does exactly what the action loop does in place for its action, and counts as the actions it stands
// for. Where it finds values that the action loop would give to a handler, it leaves the rest of the turn to
// the action loop at that action. A decoding lives only while the loop that found it runs, so the code it was
// read from cannot change under it.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "foundation/gc/gc.h"
#include "foundation/values/script_value.h"
#include "script/interpreter/try_handler.h"

namespace lirra {

class ConstantTable;

struct LoopStep {
  enum class Kind : uint8_t {
    PushValue,
    PushRegister,
    Pop,
    DuplicateTop,
    CopyToRegister,
    CopyAndPop,
    Not,
    Increment,
    Decrement,
    ToNumber,
    Add,
    Subtract,
    Multiply,
    Divide,
    Modulo,
    BitAnd,
    BitOr,
    BitXor,
    ShiftLeft,
    ShiftRight,
    ShiftRightUnsigned,
    GetMember,
    SetMember,
    // Each may move: the comparisons, with the negations and the branch that the action loop takes with them.
    Less,
    Greater,
    Equals,
    Jump,
    BranchIfTrue,
  };

  Kind kind;
  uint8_t reg = 0;
  // Whether a comparison pushes its result rather than branching on it, and whether the negations after it
  // turn the result over.
  bool pushes = false;
  bool flips = false;
  // The actions of the turn before this step's own.
  uint16_t action = 0;
  // Where the step's action starts; and for a step that may move, where the next step's starts (-1 for the
  // last).
  int32_t at = 0;
  int32_t follows = -1;
  // Where the code goes on after a comparison that is true or false, or a branch that is taken or not.
  int32_t ifTrue = 0;
  int32_t ifFalse = 0;
  // The later steps of the body that those places start, or -1.
  int16_t trueStep = -1;
  int16_t falseStep = -1;
  // What a push puts on the stack.
  ScriptValue value;
};

struct LoopBody {
  static constexpr int kMaxBytes = 512;
  static constexpr int kMaxSteps = 160;

  // Where a turn starts, which the last step goes back to, and where the code goes on after the loop.
  int32_t head = 0;
  int32_t end = 0;
  // The actions of one whole turn.
  uint16_t actions = 0;
  // Values that a turn takes from below the stack top at its start; values that it may put above it, with the
  // room that the action loop's pushes make sure of.
  uint16_t floor = 0;
  uint16_t room = 0;
  // The highest register that a step reads or writes, or -1.
  int highestRegister = -1;
  uint16_t stepCount = 0;
  std::array<LoopStep, kMaxSteps> steps;
};

// Finds the loop whose body holds `position`, inside `window`: the first branch at or after the position that
// goes back to it or before it. True when every action of that body from where the branch goes back to up to
// the branch can be a step. `constants` is the frame's table, if it has one.
bool DecodeLoopBody(Gc& gc, const ConstantTable* constants, std::span<const uint8_t> bytes, int64_t position,
                    CodeRange window, LoopBody& body);

}  // namespace lirra
