#include "player/actions/action_block.h"

#include "player/movie/timeline.h"

namespace lirra {

ActionBlock::ActionBlock(Timeline* owner, SecurityContext& blockContext)
    : timeline(owner), context(&blockContext) {
  if (!owner) return;
  timelineLink_ = &owner->clipActions.queued_;
  nextOfTimeline_ = *timelineLink_;
  if (nextOfTimeline_) nextOfTimeline_->timelineLink_ = &nextOfTimeline_;
  *timelineLink_ = this;
}

ActionBlock::~ActionBlock() { Cancel(); }

void ActionBlock::Cancel() {
  if (timelineLink_) {
    *timelineLink_ = nextOfTimeline_;
    if (nextOfTimeline_) nextOfTimeline_->timelineLink_ = timelineLink_;
  }
  timelineLink_ = nullptr;
  nextOfTimeline_ = nullptr;
  timeline = nullptr;
  context = nullptr;
}

}  // namespace lirra
