#include "player/player_heap.h"

#include "foundation/gc/gc.h"
#include "player/player.h"
#include "player/settings/platform_settings.h"

namespace lirra {

PlayerHeap::PlayerHeap(Player& player, PlatformSettings& settings) : settings_(settings) {
  settings.SetUpServices();
  gc_ = std::make_unique<Gc>(&player);
  gc_->SetIncremental(!settings.config.disableIncrementalGc);
  root_.InitSelf(*gc_, player);
}

PlayerHeap::~PlayerHeap() {
  gc_.reset();
  settings_.TearDownServices();
}

}  // namespace lirra
