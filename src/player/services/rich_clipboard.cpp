#include "player/services/rich_clipboard.h"

#include "foundation/text/c_str.h"
#include "foundation/text/text_encoding.h"
#include "player/player.h"

namespace lirra::RichClipboard {

std::optional<std::string> GetText(Player& player, int version) {
  std::optional<std::string> text = player.ReadClipboard();
  if (!text) return std::nullopt;
  std::erase(*text, '\r');
  return Text::Utf8ToContentBytes(CStr::UpToTerminator(*text), version);
}

void SetText(Player& player, std::string_view text, int version) {
  if (text.empty()) return;
  player.WriteClipboard(version < Text::kFirstUtf8Version ? Text::CodePageToUtf8(text) : std::string(text));
}

bool HasText(Player& player) { return player.ClipboardHasText(); }

}  // namespace lirra::RichClipboard
