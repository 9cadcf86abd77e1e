// "_lockroot" did not apply to targets given on the stack before version 8. For a clip of such content, this
// scope makes paths ignore it.
#pragma once

#include "player/player.h"

namespace lirra {

class IgnoreRootLocksScope {
 public:
  IgnoreRootLocksScope(Player& player, Timeline* clip) : flag_(player.run.ignoreRootLocks), saved_(flag_) {
    flag_ = !clip || !player.HasVersion8Root(*clip);
  }
  IgnoreRootLocksScope(const IgnoreRootLocksScope&) = delete;
  IgnoreRootLocksScope& operator=(const IgnoreRootLocksScope&) = delete;
  ~IgnoreRootLocksScope() { flag_ = saved_; }

 private:
  bool& flag_;
  const bool saved_;
};

}  // namespace lirra
