// A loop that runs long enough for the time check to find the interpreter inside it, and whose body is made
// only of actions that the action loop does in place on numbers and registers, is decoded once into steps
// with their operands read; its turns then run without reading, bounding and dispatching each action again.
//
// A step does exactly what the action loop does in place for its action, and counts as the actions it stands
// for. Where it finds values that the action loop would give to a handler, it leaves the rest of the turn to
// the action loop at that action. A decoding lives only while the loop that found it runs, so the code it was
// read from cannot change under it.
//
// The steps are decoded twice. The plain program has a step for each push entry and each action, and keeps
// every value on the stack as the action loop does. The fused program runs the same turn with fewer steps:
// a value that is pushed only to be taken by the next operation is not pushed, but read where it is, from a
// register or a literal, and a result that is stored into a register and popped is written there at once;
// one that the next operation takes waits in a temporary. A member read from an object and a name that wait
// so is read where they are too, and a member written from three waiting values is written from them. A
// fused step that meets values it does not take
// first pushes what it held back, so that the stack is what the plain program would have there, and then the
// turn goes on in the plain program at its action.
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
    // Only in the fused program: pushes `*a`; stores `*a` into `*dest`; and the operations above that read
    // `*a` (and `*b`) and write `*dest`. The fused comparisons branch. The member read takes the member `*b`
    // of `*a` into `*dest`; the member write stores `*c` into the member `*b` of `*a`.
    PushFrom,
    Move,
    FusedIncrement,
    FusedDecrement,
    FusedAdd,
    FusedSubtract,
    FusedMultiply,
    FusedDivide,
    FusedModulo,
    FusedBitAnd,
    FusedBitOr,
    FusedBitXor,
    FusedShiftLeft,
    FusedShiftRight,
    FusedShiftRightUnsigned,
    FusedLess,
    FusedGreater,
    FusedEquals,
    FusedGetMember,
    FusedSetMember,
    // A fused calculation, `op`, whose result the next step alone takes: both run as one, and the result
    // between them is written to its temporary only where the next one does not run with it. Numbers by the
    // four operations, 32-bit integers by the bitwise ones, and integers into a remainder.
    ChainNumbers,
    ChainBits,
    ChainModulo,
  };

  Kind kind;
  // What a fused calculation calculates, chained or not.
  Kind op = Kind::PushValue;
  uint8_t reg = 0;
  // Whether a comparison pushes its result rather than branching on it, and whether the negations after it
  // turn the result over.
  bool pushes = false;
  bool flips = false;
  // For a chained calculation, whether the next step takes the result as its second operand.
  bool chainsIntoB = false;
  // Whether an equality is strict, so that undefined, null and a boolean equal only themselves.
  bool strict = false;
  // The actions of the turn before this step's own.
  uint16_t action = 0;
  // Where the step's action starts; and for a step that may move, where the next step's starts (-1 for the
  // last).
  int32_t at = 0;
  int32_t follows = -1;
  // Where the code goes on after a comparison that is true or false, or a branch that is taken or not.
  int32_t ifTrue = 0;
  int32_t ifFalse = 0;
  // How many steps on, in the same program, the later steps of the body that those places start are, or 0.
  int16_t trueStep = 0;
  int16_t falseStep = 0;
  // What a push puts on the stack.
  ScriptValue value;
  // A fused step's operands and result: a register, a literal or a temporary.
  const ScriptValue* a = nullptr;
  const ScriptValue* b = nullptr;
  const ScriptValue* c = nullptr;
  ScriptValue* dest = nullptr;
  // The actions of the turn before the first action that the step stands for, where a branch may land.
  uint16_t firstAction = 0;
  // Where a fused step that declines goes on in the plain program, after pushing the `pendingCount` values
  // that LoopBody::pending lists from `pendingStart`, bottom first.
  int16_t fallback = 0;
  uint8_t pendingCount = 0;
  // Whether `*b` is a number literal, which `bNumber` holds as a double.
  bool literalB = false;
  uint16_t pendingStart = 0;
  double bNumber = 0;
  // Where a member step last found its member in the object at hand: a slot number, only a guess that the
  // step checks before it trusts it.
  mutable uint32_t slot = UINT32_MAX;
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

  // The fused program, when there is one; its steps point into the registers below.
  static constexpr int kMaxTemporaries = 8;
  static constexpr int kMaxPending = 4 * kMaxSteps;
  uint16_t fusedCount = 0;
  std::array<LoopStep, kMaxSteps> fused;
  const ScriptValue* registers = nullptr;
  // Results that wait for the next operation: numbers that the word holds, or members just read. Nothing is
  // made between the step that writes one and the step that takes it or pushes it, so nothing is collected
  // in between, and the collector need not see them.
  std::array<ScriptValue, kMaxTemporaries> temporaries;
  uint16_t pendingUsed = 0;
  std::array<const ScriptValue*, kMaxPending> pending;
};

// Finds the loop whose body holds `position`, inside `window`: the first branch at or after the position that
// goes back to it or before it. True when every action of that body from where the branch goes back to up to
// the branch can be a step. `constants` is the frame's table, if it has one.
// `registers` are those of the frame, which the fused program reads and writes in place.
bool DecodeLoopBody(Gc& gc, const ConstantTable* constants, std::span<const uint8_t> bytes, int64_t position,
                    CodeRange window, std::span<ScriptValue> registers, LoopBody& body);

}  // namespace lirra
