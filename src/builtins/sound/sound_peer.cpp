#include "builtins/sound/sound_peer.h"

#include <utility>

#include "platform/event_queue.h"
#include "player/movie/movie.h"
#include "player/player.h"
#include "player/settings/platform_settings.h"

namespace lirra {

SoundPeer::SoundPeer(Player& player, std::string targetPath)
    : NativePeer(NativeKind::Sound),
      target(std::move(targetPath)),
      events_(player.settings.Events()),
      rootMovie_(player.rootMovie->Ref()) {}

// A finalizer may run at any allocation, which is no moment to take a movie apart.
SoundPeer::~SoundPeer() {
  if (!level) return;
  events_->Post([root = rootMovie_, number = *level] {
    if (Movie* movie = root.Get() ? root.Get()->player.FindLibraryMovie(number) : nullptr) movie->Unload();
  });
}

}  // namespace lirra
