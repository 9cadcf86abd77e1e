// Operations that are declared and called, but not built yet.

#include "builtins/product_download.h"
#include "player/player.h"

namespace lirra {

ScriptObject& ProductDownload::NewPanelInput() { __builtin_trap(); }
bool ProductDownload::HandlePanelCall(std::optional<ScriptValue>) { return true; }
// ----
void Player::FinishPrintJob(bool) {}

}  // namespace lirra
