// What the interpreter keeps in the player from one run to the next.
#pragma once

#include <array>
#include <atomic>
#include <bit>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "foundation/values/script_value.h"
#include "player/actions/clip_event.h"
#include "player/targets/clip_property.h"
#include "script/interpreter/deferred_call.h"
#include "script/interpreter/loop_body.h"
#include "script/interpreter/try_handler.h"

namespace lirra {

class Movie;

// The states in which a function's code cannot simply go on from one frame to the next, side by side, so
// that the frame switch asks about them all at once. Each is written where it always was.
struct QuietState {
  ExceptionState exception = ExceptionState::None;
  // Each action runs by itself, with all that is looked after between two actions, as under a debugger. Tests
  // compare that with actions run back to back.
  bool oneActionAtATime = false;
  // While the turns of a loop run decoded; one at a time, nested runs leave theirs to the plain loop.
  bool takingUpLoop = false;
  // As the debugger client has it; the client keeps it in step.
  bool debuggerActive = false;
};

struct ScriptRunState : QuietState {
  // None of the states above holds.
  bool IsQuiet() const { return Bits() == 0; }
  // None holds, except perhaps a decoded loop, which nested runs leave to the plain loop.
  bool IsQuietButForLoop() const { return (Bits() & ~kTakingUpLoopBits) == 0; }

  // Steps that dealt with this many characters or members between them may have taken long: the time is
  // checked next. Counting them one by one would let a script that repeats a step just below the mark run
  // for ever between two looks at the clock.
  void NoteWork(size_t amount) {
    constexpr size_t kMuchWork = 65536;
    workSinceTimeCheck += amount;
    if (workSinceTimeCheck < kMuchWork) return;
    workSinceTimeCheck = 0;
    CheckTimeNext();
  }
  void CheckTimeNext() { actionsUntilTimeCheck = 1; }

  // Counts down; the time limit is tested each time it wraps.
  uint16_t actionsUntilTimeCheck = 0;
  size_t workSinceTimeCheck = 0;
  // While a target is resolved for an action that "_lockroot" does not apply to.
  bool ignoreRootLocks = false;

  // The loop whose turns run decoded, while they do (takingUpLoop).
  std::unique_ptr<LoopBody> loopBody;
  // The last loop whose decoded turns did not go round, which later time checks leave alone.
  struct {
    const uint8_t* code = nullptr;
    int32_t start = 0;
    int32_t end = 0;
  } refusedLoop;

  // The numbers that were last pushed, by a hash of their value.
  std::array<ScriptValue, 64> literalBoxes;

  // For the debugger: the number of nested runs and calls, the movie whose file holds the running code, and
  // the global registers of the innermost run.
  int depth = 0;
  Movie* codeMovie = nullptr;
  std::span<ScriptValue> globalRegisters;
  // What a script that is stopped on the debug worker has on the stacks. The window thread's scopes end
  // around it, and must leave that much in place.
  struct {
    int frames = 0;
    size_t values = 0;
  } held;
  std::atomic<bool> debugRunPending = false;
  std::vector<std::unique_ptr<DeferredCall>> deferredCalls;

  std::array<ScriptValue, kClipEventNames.size()> eventNames;
  std::array<ScriptValue, kClipPropertyNames.size()> propertyNames;

 private:
  using QuietBits = uint32_t;
  static_assert(sizeof(QuietState) == sizeof(QuietBits));
  static constexpr QuietBits kTakingUpLoopBits = std::bit_cast<QuietBits>(QuietState{.takingUpLoop = true});
  QuietBits Bits() const { return std::bit_cast<QuietBits>(static_cast<const QuietState&>(*this)); }
};

}  // namespace lirra
