#include "player/actions/run_frame_stack.h"

namespace lirra {

RunFrame& RunFrameStack::Push(Gc& gc) {
  if (static_cast<size_t>(depth_) == frames_.size()) {
    frames_.push_back(std::make_unique<RunFrame>(gc));
    frames_.back()->below_ = top_;
  }
  top_ = frames_[depth_++].get();
  top_->list = &top_->ownList;
  return *top_;
}

void RunFrameStack::Pop() {
  top_->Clear();
  top_ = top_->below_;
  --depth_;
}

void RunFrameStack::Trim(size_t keep) {
  if (frames_.size() > depth_ + keep) frames_.resize(depth_ + keep);
}

}  // namespace lirra
