// One run of scripts: it works off the frames that lie above a given depth. A call from script to script only
// pushes a frame, which the same loop takes up; the machine stack grows only when native code calls back, for
// that starts a nested run with an interpreter of its own.
#pragma once

#include "debugger/debugger_client.h"
#include "net/security/security_scope.h"
#include "script/interpreter/action_context.h"
#include "script/interpreter/movie_context_guard.h"

namespace lirra {

class Interpreter {
 public:
  // In line, since native code starts one for each call of a function value.
  explicit Interpreter(Player& player)
      : player_(player),
        action_(player, *this),
        movieGuard_(player),
        security_(player),
        enteredContext_(player.currentContext),
        outerRegisters_(player.run.globalRegisters) {
    if (!player.debugger->InMembersDump()) player.run.globalRegisters = action_.globalRegisters;
  }
  ~Interpreter() { player_.run.globalRegisters = outerRegisters_; }
  Interpreter(const Interpreter&) = delete;
  Interpreter& operator=(const Interpreter&) = delete;

  // False when the debug worker was told to quit. After an abort, frames are left on the stack.
  bool RunFramesAbove(int depth);
  // The same for the frame of a function that native code has just pushed, the only one above `depth`.
  bool RunPushedCall(int depth);

  // The action loop's own switch to the frame that a call has just pushed, where the interpreter would go
  // straight on to it with nothing to look after: readies the frame and gives the window of its code to run
  // in; false, with nothing changed, where the switch is left to the interpreter.
  // `action` is this interpreter's own context, as the loop holds it, so that what the switch writes there is
  // what the loop reads back.
  bool EnterPushedFrame(ActionContext& action, CodeRange& window);
  // The same for the return from the action frame, which has no try block, to its caller, or for the end of
  // its code: whether it can be done so, and then doing it.
  bool ReturnsToCaller(const ActionContext& action, bool returned) const;
  CodeRange ReturnToCaller(ActionContext& action, bool returned);

 private:
  bool GoOnFrom(Flow flow, int depth);
  void ScheduleActionLists();
  void StartBlock(RunFrame& frame);
  void CallEventHandler(Timeline& clip, ClipEvent event);
  void AdoptMovieRules(RunFrame& frame);
  void AdoptVersion(RunFrame& frame);
  void AdoptVersion(Player& player, RunFrame& frame);
  void EnterContext(SecurityContext* context);
  void BuildTimelineScope(RunFrame& frame);
  bool GoesOnQuietly() const;
  bool ResumesAfterCall(const ActionContext& action, const RunFrame& callee) const;
  void BeginCode(RunFrame& frame);
  void BeginFunctionCode(ActionContext& action, RunFrame& frame);
  bool EndsAtCaller() const;
  Flow RunCode(RunFrame& frame, bool resumed);
  Flow StartQuietly(RunFrame& frame);
  Flow ResumeQuietly(RunFrame& frame);
  Flow RunNextActions(RunFrame& frame, bool first, bool debugging, bool unclaimed);
  bool ResumesInWindow(RunFrame& frame, bool debugging);
  Flow RunInWindow(RunFrame& frame, CodeRange window);
  bool StopForDebugger(RunFrame& frame);
  void EndCode(RunFrame& frame, bool returned);
  void EndFrame(RunFrame& frame, bool returned);

  Player& player_;
  ActionContext action_;
  MovieContextGuard movieGuard_;
  SecurityScope security_;
  // The context in force needs no entering: entering it would change nothing.
  SecurityContext* enteredContext_;
  const std::span<ScriptValue> outerRegisters_;
  // The frames at or below this depth are not this run's to go back to.
  int floor_ = 0;
};

// The movie whose file holds the frame's code; null for the player's own scripts and when it is gone.
Movie* FindMovieForCode(const Player& player, const RunFrame& frame);

}  // namespace lirra
