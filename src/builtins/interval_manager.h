// The timers that scripts start with setInterval and setTimeout.
#pragma once

#include "foundation/memory.h"

namespace lirra {

class Player;

class IntervalManager : public Pooled {
 public:
  explicit IntervalManager(Player& player);

  void Service();
  // Only the timers whose period is no longer than a frame.
  void ServiceShort();
  void RemoveAll();
};

}  // namespace lirra
