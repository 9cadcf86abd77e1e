// The host's clipboard as movies see it: text in the encoding of their content version, with line feeds alone
// between its lines.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lirra {

class Player;

namespace RichClipboard {

// Nothing when the clipboard holds no text or cannot be reached.
std::optional<std::string> GetText(Player& player, int version);
// An empty text leaves the clipboard as it is.
void SetText(Player& player, std::string_view text, int version);
bool HasText(Player& player);

}  // namespace RichClipboard
}  // namespace lirra
