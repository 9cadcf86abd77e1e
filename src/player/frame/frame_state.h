// The state of the frame cycle. Times are milliseconds of the 64-bit monotonic clock, which never wraps.
#pragma once

#include <cstdint>

#include "player/frame/automatic_quality.h"
#include "player/frame/lateness_meter.h"

namespace lirra {

struct FrameState {
  int64_t nextFrameTime = 0;
  int64_t framesRun = 0;
  bool rootMovieStarted = false;  // No frame runs and no timer starts before the root movie's first data.
  bool timerStarted = false;
  bool quitPending = false;
  bool eventMasksDirty = false;   // A member named "on..." changed; the clips' event masks are stale.
  bool repaintRequested = false;  // By a script that ran between frames; the input dispatch honors it.
  LatenessMeter lateness;
  AutomaticQuality automaticQuality;
};

}  // namespace lirra
