// A try statement that is being executed. The code has no action for leaving one: a handler ends when the
// position leaves the range that it watches.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace lirra {

enum class ExceptionState : uint8_t {
  None,
  Throwing,   // The thrown value is on top of the exception stack.
  Returning,  // A return waits for finally blocks, its value on top of the value stack.
};

// Offsets into a movie's buffer, the end excluded.
struct CodeRange {
  int32_t start = 0;
  int32_t end = 0;

  bool Contains(int32_t position) const { return position >= start && position < end; }
};

struct TryHandler {
  const CodeRange& Watched() const { return inFinally ? *finallyBlock : guarded; }

  CodeRange guarded;
  std::optional<CodeRange> catchBlock;
  std::optional<CodeRange> finallyBlock;
  // The caught value goes to the register, or else to the name, which lies in the running code.
  std::optional<uint8_t> catchRegister;
  std::string_view catchName;
  uint32_t stackHeight = 0;
  bool inFinally = false;
  // What resumes when the finally block completes.
  ExceptionState suspended = ExceptionState::None;
};

}  // namespace lirra
