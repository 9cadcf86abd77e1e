// Operations that are declared and called, but not built yet.

#include "builtins/sound_id3.h"
#include "player/player.h"

namespace lirra {

// ----
void Player::FinishPrintJob(bool) {}
void Sound::HandleId3(ScriptObject&, std::span<const uint8_t>, Id3Block) {}

}  // namespace lirra
