// Chooses between low and high quality from how long frames take to run and draw. The counts span the
// player's whole life, so the choice settles as a movie goes on.
#pragma once

#include <cstdint>

#include "player/view/view_state.h"

namespace lirra {

class AutomaticQuality {
 public:
  // Counts a frame that took `work` of its `interval` milliseconds; returns the quality to go on with.
  QualityLevel CountFrame(QualityLevel current, int64_t work, int interval);

 private:
  static constexpr int64_t kLongAgo = 1000;

  int64_t framesSinceChange_ = kLongAgo;
  int64_t slow_ = 0;
  int64_t fast_ = 0;
  int64_t counted_ = 0;
};

}  // namespace lirra
