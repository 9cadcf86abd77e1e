// What the body of an action works with: the running frame, its operands and its payload. Any conversion may
// run a script, so operands are popped and converted one at a time, and the target is asked for afterwards.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include "foundation/bytes/byte_reader.h"
#include "player/player.h"
#include "script/action_code.h"
#include "script/interpreter/action_table.h"

namespace lirra {

class Interpreter;

// How the interpreter goes on after an action.
enum class Flow : uint8_t {
  Continue,
  Recheck,    // The same code goes on, but its handlers, scopes or skip count have changed.
  Suspend,    // A frame was pushed; this one resumes when that has ended.
  EndOfCode,  // The block or function body has nothing more to run.
  Return,     // The same, with a value on the stack.
  Stop,       // Scripts were aborted, or the debug worker is told to quit.
};

// The code byte and the 16-bit payload length.
inline constexpr int kLongActionHeaderSize = 3;
inline constexpr int kBranchActionSize = kLongActionHeaderSize + 2;

// A little-endian operand at `position`, which must lie wholly in `bytes`.
template <class T>
T ReadOperand(std::span<const uint8_t> bytes, int64_t position) {
  T value;
  std::memcpy(&value, bytes.data() + position, sizeof value);
  return value;
}

class ActionContext {
 public:
  ActionContext(Player& owner, Interpreter& runner) : player(owner), stack(owner.valueStack), interpreter(runner) {}

  int Version() const { return frame->version; }
  Timeline* Target() const { return frame->Target(); }
  // A payload that is too short reads on into the following actions, as far as the file goes.
  ByteReader Payload() const { return ByteReader(bytes.subspan(payloadStart)); }
  int32_t PayloadLength() const { return frame->position - payloadStart; }

  ScriptValue Pop() { return stack.Pop(); }
  double PopNumber() { return Pop().ToNumber(player); }
  int32_t PopInt32() { return Pop().ToInt32(player); }
  bool PopBool() { return player.ValueToBoolean(Pop()); }
  ScriptValue PopName() { return player.AsNameAtom(Pop()); }
  ScriptObject* PopObject() { return player.ValueToObject(Pop()); }
  std::string PopText() { return player.ValueToText(Pop()); }
  std::optional<FrameTarget> PopFrameTarget();
  // The clip that a path leads to from the target; the empty path is the target itself.
  Timeline* FindClip(std::string_view path);

  void Push(ScriptValue value) { stack.Push(value); }
  void PushBool(bool flag) { Push(ScriptValue::FromBool(flag)); }
  void PushInt(int64_t n) { Push(ScriptValue::FromInt(player.gc, n)); }
  void PushNumber(double x) { Push(ScriptValue::FromNumber(player.gc, x)); }
  void PushText(std::string_view text);
  // Pushes the result, or takes the branch that follows at once.
  void FinishComparison(bool result);

  // The frame's own registers, if it has any.
  std::span<ScriptValue> Registers() { return frame->registers.empty() ? globalRegisters : frame->registers; }
  void StoreRegister(size_t number, ScriptValue value) {
    if (number < frame->registers.size()) {
      frame->registers[number] = value;
    } else if (number < globalRegisters.size()) {
      globalRegisters[number] = value;
    }
  }

  void NoteWork(size_t amount) { player.run.NoteWork(amount); }

  Player& player;
  ScriptStack& stack;
  const ActionTable& handlers = ActionTable::Instance();
  // The one that runs the code.
  Interpreter& interpreter;
  // Its position is that of the next action.
  RunFrame* frame = nullptr;
  // All that has arrived of the file which holds the running code.
  std::span<const uint8_t> bytes;
  int32_t payloadStart = 0;
  // The window of the code that the action loop runs in, set whenever it starts.
  int64_t windowStart;
  int64_t windowEnd;
  Flow flow = Flow::Continue;
  // The number of actions to pass over.
  int skipCount = 0;
  // The variable or member that the expression in hand last read, for warnings.
  ScriptValue lastName;
  std::array<ScriptValue, kGlobalRegisterCount> globalRegisters;
};

}  // namespace lirra
