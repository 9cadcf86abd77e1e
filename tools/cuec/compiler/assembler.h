// Writes the bytes of one block of actions. It merges neighboring pushes into one action, gathers texts into
// the constant table that it finally puts in front, and fills in distances between labels once all are
// placed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "cuec/compiler/compiler.h"
#include "script/action_code.h"

namespace lirra::cue {

class Assembler {
 public:
  enum class Label : size_t {};

  Assembler(int version, Location start);

  int Version() const { return version_; }
  [[noreturn]] void Fail(const std::string& message) const { throw CompileError(where_, message); }

  // Starts a source line, for errors and for the debugger.
  void MarkLine(const Location& where);
  void NameRegisters(std::vector<DebugInfo::Register> registers);

  // Starts an action. What the Put functions write next is its payload.
  void Emit(ActionCode code);
  void PutU8(unsigned value);
  void PutU16(unsigned value);
  void PutText(std::string_view text);
  void PutSize(Label from, Label to);
  // A byte that belongs to no action of ours.
  void EmitByte(uint8_t value);

  void PushNumber(double value);
  void PushText(std::string_view text);
  void PushBoolean(bool value);
  void PushNull() { StartPush(PushType::Null); }
  void PushUndefined() { StartPush(PushType::Undefined); }
  void PushRegister(uint8_t number);
  // Leaves the value on the stack.
  void CopyToRegister(uint8_t number);

  Label NewLabel();
  void Bind(Label label);
  void Jump(Label target) { Branch(ActionCode::Jump, target); }
  void BranchIfTrue(Label target) { Branch(ActionCode::BranchIfTrue, target); }

  Actions Finish();

 private:
  struct Distance {
    size_t field;
    Label from, to;
    bool isSigned;
    Location where;
  };

  void Branch(ActionCode code, Label target);
  void StartPush(PushType type);
  void PutU32(uint32_t value);
  void CloseAction();
  void Patch(size_t field, unsigned value);
  std::optional<size_t> ConstantIndex(std::string_view text);

  int version_;
  Location where_;
  std::vector<uint8_t> bytes_;
  DebugInfo debugInfo_;
  // Where the last action starts, while its length is still to be written.
  std::optional<size_t> openAction_;
  std::vector<size_t> labelOffsets_;
  std::vector<Distance> distances_;
  std::vector<std::string> constants_;
  std::unordered_map<std::string, size_t> constantIndices_;
  size_t constantTableSize_ = sizeof(uint16_t);
};

}  // namespace lirra::cue
