#include "player/actions/run_frame.h"

#include <algorithm>

#include "player/player.h"

namespace lirra {

RunFrame::RunFrame(Gc& gc) : cellsRoot_(gc, nullptr, 0) {
  stateRoot_.InitSelf(gc, static_cast<RunFrameState&>(*this));
}

ScriptObject* RunFrame::EnsureActivation(Player& player) {
  if (!activation && mayCreateActivation) activation = player.NewObject();
  return activation;
}

void RunFrame::ForgetTimeline(const Timeline& timeline) {
  if (setTarget == &timeline) setTarget = nullptr;
  if (thisClip == &timeline) thisClip = nullptr;
  if (clip != &timeline) return;
  clip = nullptr;
  bodyCancelled = true;
}

ScriptValue* RunFrame::MoreCells(size_t count) {
  if (cells_.size() < count) cells_.resize(count);
  std::fill_n(cells_.begin(), count, ScriptValue());
  return cells_.data();
}

void RunFrame::ReleaseCode() {
  block.reset();
  handlers.clear();
  if (!ownList.IsEmpty()) ownList.Reset();
}

}  // namespace lirra
