#include "host/frame_timer.h"

#include <algorithm>
#include <utility>

#include "platform/clock.h"

namespace lirra {

FrameTimer::FrameTimer(std::function<Outlook()> tick, std::function<void()> blinkCaret)
    : tick_(std::move(tick)) {
  tickTimer_.setTimerType(Qt::PreciseTimer);
  tickTimer_.setSingleShot(true);
  tickTimer_.callOnTimeout([this] { Tick(); });
  caretTimer_.callOnTimeout(std::move(blinkCaret));
}

void FrameTimer::Start(int periodMs, int caretIntervalMs) {
  periodMs_ = periodMs;
  tickTimer_.start(periodMs);
  caretTimer_.start(caretIntervalMs);
}

void FrameTimer::Stop() {
  periodMs_ = 0;
  tickTimer_.stop();
  caretTimer_.stop();
}

void FrameTimer::Wake() {
  if (tickTimer_.remainingTime() > periodMs_) tickTimer_.start(periodMs_);
}

void FrameTimer::Tick() {
  const int64_t began = Clock::NowMs();
  const auto [frameDue, hasWorkBetweenFrames] = tick_();
  if (periodMs_ == 0) return;
  int64_t next = began + periodMs_;
  // A frame that was due and did not run waits for something else than time.
  if (frameDue > began) next = hasWorkBetweenFrames ? std::min(next, frameDue) : frameDue;
  tickTimer_.start(static_cast<int>(std::max<int64_t>(next - Clock::NowMs(), 0)));
}

}  // namespace lirra
