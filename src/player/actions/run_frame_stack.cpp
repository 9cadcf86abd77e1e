#include "player/actions/run_frame_stack.h"

namespace lirra {

void RunFrameStack::AddFrame(Gc& gc) {
  frames_.push_back(std::make_unique<RunFrame>(gc));
  frames_.back()->below_ = top_;
  made_ = static_cast<int>(frames_.size());
}

void RunFrameStack::Trim(size_t keep) {
  if (frames_.size() > depth_ + keep) frames_.resize(depth_ + keep);
  made_ = static_cast<int>(frames_.size());
}

}  // namespace lirra
