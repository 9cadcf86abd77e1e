// The stack of RunFrames. Popped frames are kept for the next push, so a call allocates nothing.
#pragma once

#include <memory>
#include <vector>

#include "player/actions/run_frame.h"

namespace lirra {

class RunFrameStack {
 public:
  RunFrame* Top() const { return top_; }
  int Depth() const { return depth_; }
  bool IsEmpty() const { return top_ == nullptr; }

  // The new frame runs its own list.
  RunFrame& Push(Gc& gc) {
    RunFrame& frame = Next(gc);
    frame.StartAfresh();
    frame.list = &frame.ownList;
    return frame;
  }
  // The same for the frame of a function call, whose entry sets all but the basics itself.
  [[gnu::always_inline]] RunFrame& PushCall(Gc& gc) {
    RunFrame& frame = Next(gc);
    frame.StartCall();
    frame.list = &frame.ownList;
    return frame;
  }
  void Pop() {
    top_->Clear();
    top_ = top_->below_;
    --depth_;
  }
  // Frees the frames that are not in use, but for `keep` of them.
  void Trim(size_t keep);

 private:
  [[gnu::always_inline]] RunFrame& Next(Gc& gc) {
    if (depth_ == made_) [[unlikely]]
      AddFrame(gc);
    top_ = frames_[depth_++].get();
    return *top_;
  }
  void AddFrame(Gc& gc);

  std::vector<std::unique_ptr<RunFrame>> frames_;
  RunFrame* top_ = nullptr;
  int depth_ = 0;
  // The size of `frames_`.
  int made_ = 0;
};

}  // namespace lirra
