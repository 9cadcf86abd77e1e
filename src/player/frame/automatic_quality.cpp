#include "player/frame/automatic_quality.h"

namespace lirra {

QualityLevel AutomaticQuality::CountFrame(QualityLevel current, int64_t work, int interval) {
  constexpr int kFramesToJudgeBy = 4;
  constexpr int kFramesBetweenChanges = 10;

  if (work > interval) {
    ++slow_;
  } else if (work < interval / 4) {
    ++fast_;
  }
  ++counted_;

  QualityLevel next = current;
  if (counted_ > kFramesToJudgeBy && framesSinceChange_ > kFramesBetweenChanges) {
    if (current == QualityLevel::High) {
      if (slow_ * 3 > counted_) next = QualityLevel::Low;
    } else if (fast_ * 3 > counted_) {
      next = QualityLevel::High;
    }
  }
  if (next != current) framesSinceChange_ = 0;
  ++framesSinceChange_;
  return next;
}

}  // namespace lirra
