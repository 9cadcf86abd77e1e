// The player's heartbeat. The next tick is set only when the last has ended, so ticks neither queue up behind
// a slow frame nor nest inside a dialog, and it is brought forward to meet a frame that falls due sooner.
// A player that has nothing to do between frames is left asleep until the next one.
#pragma once

#include <QTimer>
#include <cstdint>
#include <functional>

namespace lirra {

class FrameTimer {
 public:
  struct Outlook {
    int64_t nextFrameTime = 0;
    bool hasWorkBetweenFrames = false;
  };

  FrameTimer(std::function<Outlook()> tick, std::function<void()> blinkCaret);

  void Start(int periodMs, int caretIntervalMs);
  void Stop();
  // Has the next tick come within one period.
  void Wake();

 private:
  void Tick();

  std::function<Outlook()> tick_;
  QTimer tickTimer_;
  QTimer caretTimer_;
  int periodMs_ = 0;  // 0 while stopped.
};

}  // namespace lirra
