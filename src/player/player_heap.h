// What a player needs before anything else and gives up last: its share in the services of the process, and
// its collector, of which the player's own storage is a root.
#pragma once

#include <cstddef>
#include <memory>

#include "foundation/gc/gc_root.h"

namespace lirra {

class PlatformSettings;
class Player;

class PlayerHeap {
 public:
  PlayerHeap(Player& player, PlatformSettings& settings);
  ~PlayerHeap();

  Gc& GetGc() const { return *gc_; }

 private:
  PlatformSettings& settings_;
  std::unique_ptr<Gc> gc_;
  GcRoot root_;
};

}  // namespace lirra
