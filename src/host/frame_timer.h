// The player's heartbeat. The next tick is set only when the last has ended, so ticks neither queue up behind
// a slow frame nor nest inside a dialog, and it is brought forward to meet a frame that falls due sooner.
#pragma once

#include <QTimer>
#include <cstdint>
#include <functional>

namespace lirra {

class FrameTimer {
 public:
  // `tick` returns the time at which the next frame is due.
  FrameTimer(std::function<int64_t()> tick, std::function<void()> blinkCaret);

  void Start(int periodMs, int caretIntervalMs);
  void Stop();

 private:
  void Tick();

  std::function<int64_t()> tick_;
  QTimer tickTimer_;
  QTimer caretTimer_;
  int periodMs_ = 0;  // 0 while stopped.
};

}  // namespace lirra
