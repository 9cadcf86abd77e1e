// One activation of the interpreter: a list of blocks being drained, or the body of one function call.
// Frames and their registers are roots of the collector, so storing into them needs no write barrier. They
// count no references either: objects are only released by count while no frame exists.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "foundation/gc/gc_root.h"
#include "foundation/memory.h"
#include "foundation/values/script_value.h"
#include "player/actions/action_block.h"
#include "player/actions/action_list.h"
#include "script/interpreter/try_handler.h"

namespace lirra {

class ConstantTable;
class FunctionObject;
class Player;
class ScopeNode;
class ScriptObject;

enum class FrameKind : uint8_t { List, Call, Construct };

// What every frame starts with afresh, even the frame of a function call.
struct RunFrameBasics {
  // The action in hand, kept up to date only for a debugger.
  int32_t debugOffset = 0;
  // Chosen by the set-target actions; counts while `targetIsSet`, even when null.
  Timeline* setTarget = nullptr;
  // The timeline that timeline code currently knows as "this".
  Timeline* thisClip = nullptr;
  ScriptObject* activation = nullptr;
  ScopeNode* scope = nullptr;
  ScriptValue thisValue;
  // What the name "arguments" stands for, once it has been read or written.
  ScriptValue argumentsObject;

  // Timeline code from before version 5.
  bool legacy = false;
  // False for the frames of the stage's lists.
  bool isCall = true;
  bool targetIsSet = false;
  bool countsInDepth = false;
  // An interpreter has started on this frame, so no nested run may.
  bool claimed = false;
  // The frame below is a function's, which made the call from the window it goes on in once this one ends.
  bool callerResumes = false;
  bool bodyCancelled = false;
};

// All that starts afresh each time a frame is pushed. The entry of a function call sets each field that is
// not among the basics itself, before it makes anything that could start a collection, so that its frame
// resets the basics alone.
struct RunFrameState : RunFrameBasics {
  ActionList* list = nullptr;

  // The code that is running or suspended, if any. Positions are offsets into its buffer.
  const BufferRef* code = nullptr;
  int32_t position = 0;
  int32_t limit = 0;
  // The height of the value stack when the code began.
  uint32_t stackBase = 0;
  // The timeline that the code belongs to; null once that is gone.
  Timeline* clip = nullptr;
  SecurityContext* context = nullptr;
  ConstantTable* constants = nullptr;
  FunctionObject* function = nullptr;
  std::span<ScriptValue> registers;
  std::span<ScriptValue> arguments;

  // The content version of the running code; 0 before any has run.
  uint8_t version = 0;
  FrameKind kind = FrameKind::List;
  bool mayCreateActivation = true;
};

class RunFrame : public RunFrameState, public Pooled {
 public:
  explicit RunFrame(Gc& gc);
  RunFrame(const RunFrame&) = delete;
  RunFrame& operator=(const RunFrame&) = delete;

  RunFrame* Below() const { return below_; }
  bool IsFunctionFrame() const { return kind != FrameKind::List; }
  // Before version 6 any nested frame has locals.
  bool InFunction() const { return version >= 6 ? function != nullptr : below_ != nullptr; }
  // Whether "var" makes a local rather than a variable of the target.
  bool HasLocals() const { return isCall && InFunction(); }
  // The timeline that actions work on.
  Timeline* Target() const { return targetIsSet ? setTarget : clip; }
  bool IsCancelled() const { return block ? block->IsCancelled() : bodyCancelled; }

  // Null when the frame may not have one.
  ScriptObject* EnsureActivation(Player& player);
  // Makes `registers` and `arguments`, all undefined.
  [[gnu::always_inline]] void AllocateCells(size_t registerCount, size_t argumentCount) {
    const size_t count = registerCount + argumentCount;
    ScriptValue* cells = fewCells_;
    // Most calls need no more than a few, which the frame holds itself and which are cleared at once
    // whether they are used or not.
    if (count <= kFewCells) [[likely]] {
      for (size_t i = 0; i < kFewCells; ++i) cells[i] = ScriptValue();
    } else {
      cells = MoreCells(count);
    }
    cellsRoot_.SetRange(cells, count * sizeof(ScriptValue));
    registers = {cells, registerCount};
    arguments = {cells + registerCount, argumentCount};
  }
  void ForgetTimeline(const Timeline& timeline);

  ActionList ownList;
  // The block taken from `list` that `code` belongs to; null for the body of a function.
  std::unique_ptr<ActionBlock> block;
  // Innermost last.
  std::vector<TryHandler> handlers;
  // The part of the code in which the last batch of actions ran: neither a try block nor a scope ends inside
  // it. Read only when the code goes on after a call that it made, which that batch made.
  CodeRange resumeWindow;

 private:
  friend class RunFrameStack;

  // A popped frame keeps what it held until it is pushed again, out of the collector's sight.
  void StartAfresh() {
    Reveal();
    static_cast<RunFrameState&>(*this) = kBlank;
  }
  [[gnu::always_inline]] void StartCall() {
    Reveal();
    static_cast<RunFrameBasics&>(*this) = kBlank;
  }
  // The state's root always starts at the state, and is read only while it has a size.
  void Reveal() { stateRoot_.SetSize(sizeof(RunFrameState)); }
  // A function's body needs no more than this at the pop.
  void Clear() {
    stateRoot_.SetSize(0);
    cellsRoot_.SetSize(0);
    if (block || !handlers.empty() || !ownList.IsEmpty()) [[unlikely]]
      ReleaseCode();
  }
  void ReleaseCode();
  // `count` cells, all undefined.
  ScriptValue* MoreCells(size_t count);

  static constexpr RunFrameState kBlank{};
  static constexpr size_t kFewCells = 4;

  RunFrame* below_ = nullptr;
  ScriptValue fewCells_[kFewCells];
  // For a call that needs more.
  std::vector<ScriptValue> cells_;
  GcRoot stateRoot_;
  GcRoot cellsRoot_;
};

}  // namespace lirra
