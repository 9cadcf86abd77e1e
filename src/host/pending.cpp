// Operations that are declared and called, but not built yet.

#include "host/desktop_player.h"

namespace lirra {

bool DesktopPlayer::LoadAppendedMovie() { return false; }
void DesktopPlayer::WriteFileAssociations() {}
void DesktopPlayer::ChooseProjectorFile() {}

}  // namespace lirra
