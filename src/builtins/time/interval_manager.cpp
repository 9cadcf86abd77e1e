#include "builtins/time/interval_manager.h"

#include <utility>

#include "debugger/debug_worker.h"
#include "net/security/security_context.h"
#include "platform/clock.h"
#include "player/movie/movie.h"
#include "player/player.h"
#include "script/interpreter/deferred_call.h"
#include "script/objects/clip_ref.h"

namespace lirra {
namespace {

// What follows a timer's call. The next period counts from the call's end.
class TimerCallEnd final : public DeferredCall {
 public:
  explicit TimerCallEnd(std::shared_ptr<IntervalTimer> timer) : timer_(std::move(timer)) {}

  void Perform(Player& player) override {
    if (!player.shuttingDown && std::exchange(player.frame.repaintRequested, false))
      player.RepaintDirtyRects();
    timer_->startMs = Clock::NowMs();
  }

 private:
  std::shared_ptr<IntervalTimer> timer_;
};

}  // namespace

std::optional<int64_t> IntervalManager::Add(std::unique_ptr<IntervalTimer> timer) {
  if (timers_.size() >= kMaxTimers) {
    if (!std::exchange(refusalReported_, true))
      player_.Warn(WarningLevel::Serious, Warning::TooManyTimers, kMaxTimers);
    return std::nullopt;
  }
  timer->startMs = Clock::NowMs();
  timer->isShort = timer->periodMs < player_.rootMovie->frameInterval;
  if (timer->isShort) ++shortCount_;
  timers_.emplace_hint(timers_.end(), nextId_, std::move(timer));
  return nextId_++;
}

void IntervalManager::Clear(int64_t id) {
  const auto found = timers_.find(id);
  if (found == timers_.end()) return;
  const SecurityContext* creator = found->second->creator;
  const SecurityContext* running = player_.currentContext;
  if (!creator || (running && running->CanAccess(creator, true))) Remove(id);
}

void IntervalManager::Remove(int64_t id) {
  const auto node = timers_.extract(id);
  if (node && node.mapped()->isShort) --shortCount_;
}

void IntervalManager::RemoveAll() {
  timers_.clear();
  shortCount_ = 0;
}

void IntervalManager::Service() {
  refusalReported_ = false;
  FireDueTimers(INT32_MAX);
}

void IntervalManager::ServiceShort() {
  if (shortCount_ != 0) FireDueTimers(player_.rootMovie->frameInterval);
}

// A call may add and remove any timers. Those that it adds wait for the next pass.
void IntervalManager::FireDueTimers(int32_t longestPeriodMs) {
  const int64_t endId = nextId_;
  for (auto next = timers_.begin(); next != timers_.end() && next->first < endId;) {
    const int64_t id = next->first;
    const std::shared_ptr<IntervalTimer> timer = next->second;
    if (timer->periodMs <= longestPeriodMs && !Fire(timer)) Remove(id);
    next = timers_.upper_bound(id);
  }
}

// Calls the timer if it is due, and tells whether it goes on.
bool IntervalManager::Fire(const std::shared_ptr<IntervalTimer>& timer) {
  const ScriptValue value = timer->target;
  ScriptObject* target = value.IsClipRef() ? value.AsClipRef()->Resolve() : value.ObjectOrNull();
  if (!target) return false;
  if (Clock::NowMs() < timer->startMs + timer->periodMs) return true;

  player_.Invoke({.thisObject = target, .name = timer->method, .clip = player_.rootMovie},
                 timer->arguments.Span());
  if (player_.waitingForScriptThread && !player_.debugWorker->IsWorkerThread()) {
    timer->startMs = Clock::NowMs();
    player_.run.deferredCalls.push_back(std::make_unique<TimerCallEnd>(timer));
  } else {
    TimerCallEnd(timer).Perform(player_);
  }
  return timer->repeats;
}

}  // namespace lirra
