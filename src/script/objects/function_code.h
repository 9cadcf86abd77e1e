// What a function-definition action says, read once so that no call has to. It is collected and never
// changes, so every function that the action makes may share it. The body stays in its movie's buffer, which
// this keeps alive when the movie is unloaded.
#pragma once

#include <cstdint>
#include <span>

#include "foundation/gc/gc_ptr.h"
#include "foundation/values/counted_value.h"
#include "player/movie/movie_buffer.h"

namespace lirra {

struct FunctionParameter {
  CountedValue name;
  uint8_t registerNumber = 0;  // 0 makes it a named local.
};

// Preloaded values fill the registers from 1 up, in this order.
struct FunctionFlags {
  bool preloadThis : 1 = false;
  bool suppressThis : 1 = false;
  bool preloadArguments : 1 = false;
  bool suppressArguments : 1 = false;
  bool preloadSuper : 1 = false;
  bool suppressSuper : 1 = false;
  bool preloadRoot : 1 = false;
  bool preloadParent : 1 = false;
  bool preloadGlobal : 1 = false;

  bool PreloadsAny() const {
    return preloadThis | preloadArguments | preloadSuper | preloadRoot | preloadParent | preloadGlobal;
  }
};

class FunctionCode final : public CollectedObject {
 public:
  // `payload` is that of the action, which the body follows. The extended form has registers and flags.
  // Nothing beyond the buffer is read, and the body is cut where the buffer ends.
  static FunctionCode* Parse(Player& player, const BufferRef& payload, bool extended);

  std::span<const FunctionParameter> Parameters() const { return {parameters_.Get(), parameterCount_}; }

  CountedValue name;  // An atom, perhaps the empty one.
  BufferRef body;
  FunctionFlags flags;
  uint8_t registerCount = 0;
  bool extended = false;
  // Some register is filled before the body runs.
  bool preloads = false;
  // False when the function keeps everything in registers.
  bool needsActivation = true;
  // Besides, it keeps no arguments and no "super", and preloads nothing but perhaps "this": a call has only
  // its parameters to put in registers, each of which has a register of its own among those it asks for.
  bool bindsRegistersOnly = false;
  // The body can name "this", as a local or in a register.
  bool namesThis = true;
  // Each named parameter means nothing to the engine, spells no number, and under either case rule is another
  // name than every other named parameter, "this" and "arguments": a new activation takes it as a bare slot.
  bool namesPlainLocals = false;

 private:
  bool NeedsActivation() const;

  uint32_t parameterCount_ = 0;
  GcPtr<FunctionParameter> parameters_;
};

}  // namespace lirra
