// Where scripts stop, and how they go on.
#include <algorithm>
#include <utility>

#include "debugger/debug_worker.h"
#include "debugger/debugger_client.h"
#include "debugger/inspection/call_stack.h"
#include "debugger/link/debug_buffer.h"
#include "debugger/link/protocol.h"
#include "debugger/symbols/debug_tables.h"
#include "debugger/symbols/movie_roster.h"
#include "player/movie/movie.h"
#include "player/player.h"

namespace lirra {
namespace {

constexpr int32_t kNoCodeOffset = -1;

}  // namespace

bool Movie::DebugStopCheck(int32_t offset, int runDepth) {
  DebugTables& tables = GetDebugTables();
  Suspension& suspension = player.debugger->suspension;
  if (tables.IsBreakpoint(offset)) {
    suspension.reason = SuspendReason::Breakpoint;
  } else if (tables.stepDepth > 0 ? tables.stepDepth < runDepth : !suspension.requested) {
    return false;
  } else if (suspension.reason == SuspendReason::Fault) {
    if (!tables.LineStartAtOrBefore(offset)) offset = tables.LineStartAtOrAfter(offset).value_or(offset);
  } else if (tables.LineStartAtOrBefore(offset) != offset) {
    return false;
  } else if (suspension.reason == SuspendReason::None) {
    suspension.reason = SuspendReason::Step;
  }
  tables.savedStepDepth = std::exchange(tables.stepDepth, runDepth);
  player.debugger->SendBreakAt(*this, tables.LocationAt(offset));
  return true;
}

void Movie::DebuggerStep(StepMode mode) {
  DebugTables& tables = GetDebugTables();
  switch (mode) {
    case StepMode::Into:
    case StepMode::Continue: tables.stepDepth = 0; break;
    case StepMode::Out: tables.stepDepth -= tables.stepDepth > 1; break;
    case StepMode::Over: tables.stepDepth = std::max(tables.stepDepth, 1); break;
    case StepMode::Finish: tables.stepDepth = tables.savedStepDepth; break;
  }
  Suspension& suspension = player.debugger->suspension;
  suspension.reason = SuspendReason::None;
  suspension.requested = mode != StepMode::Continue && mode != StepMode::Finish;
}

void DebuggerClient::RequestSuspend(SuspendReason reason) {
  if (!active_) return;
  suspension.reason = reason;
  suspension.requested = true;
}

void DebuggerClient::SuspendNow() {
  const RunFrame* frame = player.runFrames.Top();
  Movie* movie = player.run.codeMovie;
  if (!frame || !frame->code || !movie || !player.debugWorker->IsWorkerThread()) return;
  if (movie->DebugStopCheck(frame->debugOffset, player.run.depth)) player.WaitDebugWorker();
}

void DebuggerClient::SendBreakAt(Movie& movie, uint32_t location) {
  suspension.movie = movie.Ref();
  const CallStack stack = CallStack::Describe(*this, location);
  Send(DebugOutMessage::BreakAt, DebugBuffer().U32(location).U32(stack.thisId).Text(stack.text));
  DebugBuffer frames;
  frames.U32(location).U32(stack.entries.size());
  for (const CallStack::Entry& entry : stack.entries) {
    frames.U32(entry.location).U32(entry.thisId).Text(entry.description);
  }
  Send(DebugOutMessage::CallStack, frames);
}

void DebuggerClient::SendBreakState() {
  Movie* movie = suspension.movie.Get();
  const RunFrame* frame = player.runFrames.Top();
  std::optional<int32_t> lineStart, nextLineStart;
  if (movie && frame) {
    lineStart = movie->GetDebugTables().LineStartAtOrBefore(frame->debugOffset);
    nextLineStart = movie->GetDebugTables().LineStartAtOrAfter(frame->debugOffset + 1);
  }
  Send(DebugOutMessage::BreakState, DebugBuffer()
                                        .U16(static_cast<uint16_t>(suspension.reason))
                                        .U16(movies_->IndexOf(movie).value_or(kAnyMovieIndex))
                                        .U32(frame && !movie ? frame->debugOffset : kNoCodeOffset)
                                        .U32(lineStart.value_or(kNoCodeOffset))
                                        .U32(nextLineStart.value_or(kNoCodeOffset)));
}

void DebuggerClient::Step(StepMode mode) {
  Movie* movie = suspension.movie.Get();
  if (!movie) return;
  movie->DebuggerStep(mode);
  player.ReleaseDebugWait();
}

void DebuggerClient::Continue() {
  for (Movie* movie : movies_->Tracked()) movie->DebuggerStep(StepMode::Continue);
  // A fault also stops in a movie that has no symbols.
  if (Movie* movie = suspension.movie.Get()) movie->DebuggerStep(StepMode::Continue);
  suspension = {};
}

}  // namespace lirra
