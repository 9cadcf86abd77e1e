#include <algorithm>
#include <utility>

#include "builtins/local_connection/local_connection.h"
#include "builtins/time/interval_manager.h"
#include "debugger/debug_worker.h"
#include "debugger/debugger_client.h"
#include "foundation/numbers/fpu_control_guard.h"
#include "net/security/security_manager.h"
#include "net/transfers/file_reference_queue.h"
#include "platform/clock.h"
#include "player/display/display.h"
#include "player/frame/frame_cycle.h"
#include "player/movie/movie.h"
#include "player/player.h"
#include "player/settings/platform_settings.h"
#include "sound/microphone/microphone_list.h"
#include "sound/sound_mixer.h"
#include "stream/connection/net_connection_list.h"
#include "stream/settings/settings_manager.h"
#include "video/camera/camera_list.h"

namespace lirra {
namespace {

// The worker reads a reply of 0 as "yes".
constexpr int kReplyYes = 0;
constexpr int kReplyNo = 1;

void AnswerWorkerQuestions(Player& player) {
  WorkerQuestions& questions = player.workerQuestions;
  DebugWorker& worker = *player.debugWorker;
  if (questions.slowScript.exchange(false)) {
    worker.PostReply(player.ShowSlowScriptBox() ? kReplyYes : kReplyNo, WorkerReply::SlowScript);
  }
  if (questions.security.exchange(false)) {
    const SecurityQuestion question = std::exchange(questions.securityQuestion, {});
    if (player.ShowSecurityDialog(question) == SecurityAnswer::OpenSettings) {
      player.security->SaveLocalSecurityPath(question.moviePath);
    }
    worker.PostReply(kReplyYes, WorkerReply::SecurityDialog);
  }
  if (questions.print.exchange(false)) {
    worker.PostReply(player.ShowPrintDialog(*questions.printRequest) ? kReplyYes : kReplyNo,
                     WorkerReply::PrintDialog);
  }
}

}  // namespace

void Player::DoFrame(bool onlyWhenDue) {
  // Quitting frees what the movie held, so the next one starts with a clean slate. Memory counts as exhausted
  // until that is collected, so that the quitting itself is served whatever it needs.
  const bool exhausted = Memory::IsExhausted();
  if (exhausted) {
    Warn(WarningLevel::Serious, Warning::OutOfMemory);
    SetQuitPending();
  }
  const bool quitting = QuitIfPending();
  if (exhausted) {
    gc.Collect();
    Memory::SetExhausted(false);
  }
  if (quitting || printing) return;
  AnswerWorkerQuestions(*this);
  if (debugger->OnFrame() || debugWorker->IsBusy()) return;
  if (limits.questionShown || !frame.rootMovieStarted || actionNesting > 0) return;
  const FpuControlGuard guard;
  FrameCycle(*this, onlyWhenDue).Run();
}

// What the ticks between frames serve: short timers, finished sounds and the media and connections.
bool Player::HasWorkBetweenFrames() const {
  return frame.quitPending || debugger->IsActive() || display->streamSounds.Size() > 0 ||
         settingsManager->Panel().HasRequests() || intervals->HasShortTimers() || !finishedSounds.empty() ||
         settings.Mixer().HasChannels() || !cameras->IsEmpty() || !microphones->IsEmpty() ||
         !netConnections->IsEmpty() || (localConnection && !localConnection->IsIdle()) ||
         (fileTransfers && !fileTransfers->IsIdle());
}

bool Player::StartFrameTimer() {
  constexpr int kTicksPerFrame = 10;
  constexpr int kCaretIntervalMs = 400;
  if (!frame.rootMovieStarted) return false;
  frame.nextFrameTime = 0;
  return HostStartFrameTimer(std::max(rootMovie->frameInterval / kTicksPerFrame, 1), kCaretIntervalMs);
}

void Player::StartPlayback() {
  if (frame.timerStarted || !StartFrameTimer()) return;
  frame.timerStarted = true;
  frame.nextFrameTime = Clock::NowMs();
}

bool Player::QuitIfPending() {
  if (!frame.quitPending) return false;
  HandleHostCommand(kQuitCommand, {});
  ResetAll();
  return frame.quitPending;
}

void Player::CheckScriptTime() {
  run.workSinceTimeCheck = 0;
  if (Memory::IsExhausted()) abortScripts = true;
  if (limits.timeoutDisabled || abortScripts) return;
  if (ScriptClockMs() - limits.timedSince <= ScriptTimeLimitMs()) return;

  limits.questionShown = true;
  const bool abort = !limits.questionSuppressed && AskAbortSlowScript();
  limits.questionShown = false;
  if (abort) {
    abortScripts = true;
  } else {
    RestartScriptTime();
  }
  debugger->SendNotice(DebugNotice::ScriptStuck);
}

int Player::ScriptTimeLimitMs() const {
  const int configured = settings.config.scriptStuckTimeoutMs;
  return configured != 0 ? configured : limits.timeoutMs;
}

int64_t Player::ScriptClockMs() { return Clock::SystemMs(); }

bool Player::AskAbortSlowScript() {
  if (!debugWorker->IsWorkerThread()) return ShowSlowScriptBox();
  workerQuestions.slowScript = true;
  return debugWorker->WaitForReply(WorkerReply::SlowScript) == kReplyYes;
}

bool Player::RequestPrintDialog(PrintRequest& request) {
  if (!debugWorker->IsWorkerThread()) return ShowPrintDialog(request);
  workerQuestions.printRequest = &request;
  workerQuestions.print = true;
  return debugWorker->WaitForReply(WorkerReply::PrintDialog) == kReplyYes && !abortScripts;
}

SecurityAnswer Player::RequestSecurityDialog(const SecurityQuestion& question) {
  if (!debugWorker->IsWorkerThread()) return ShowSecurityDialog(question);
  workerQuestions.securityQuestion = question;
  workerQuestions.security = true;
  // The window thread has acted on the answer by the time it replies.
  debugWorker->WaitForReply(WorkerReply::SecurityDialog);
  return SecurityAnswer::Dismissed;
}

void Player::CallOnWindowThread(const std::function<void()>& call) {
  debugWorker->IsWorkerThread() ? debugWorker->CallOnWindowThread(call) : call();
}

}  // namespace lirra
