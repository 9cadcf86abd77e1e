// Where a timeline was before it was turned to the frames that are printed. Such turns run no scripts: they
// could run only after the printing, and the one that asked for it would ask again without end.
#pragma once

#include "foundation/gc/rooted.h"
#include "player/movie/timeline.h"

namespace lirra {

class FrameBookmark {
 public:
  explicit FrameBookmark(Timeline& clip)
      : clip_(&clip), frame_(clip.currentFrame), playing_(clip.flags.playing) {}

  static void TurnTo(Timeline& clip, int frame) {
    if (!clip.IsDisposed() && frame >= 0 && frame != clip.currentFrame)
      clip.SeekFrame(frame, SeekMode::Quiet);
  }

  void Return() const {
    TurnTo(*clip_, frame_);
    if (playing_ && !clip_->IsDisposed()) clip_->Play();
  }

 private:
  RootedPtr<Timeline> clip_;
  int frame_;
  bool playing_;
};

}  // namespace lirra
