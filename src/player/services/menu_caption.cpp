#include <algorithm>

#include "foundation/text/utf16.h"
#include "player/player.h"

namespace lirra {
namespace {

constexpr size_t kMaxCaptionLength = 100;

std::u16string_view TrimCaption(std::u16string_view caption) {
  const auto isBlank = [](char16_t unit) { return unit <= u' ' || unit == u'\x7F'; };
  while (!caption.empty() && isBlank(caption.front())) caption.remove_prefix(1);
  while (!caption.empty() && isBlank(caption.back())) caption.remove_suffix(1);
  return caption.substr(0, kMaxCaptionLength);
}

// A movie must not pass an item off as the player's own.
bool PosesAsPlayer(std::u16string_view caption) {
  for (const std::u16string_view word : {u"Corvantine", u"Lirra Player", u"Settings"}) {
    for (size_t start = 0; start < caption.size(); ++start) {
      if (Utf16::CompareNoCaseN(caption.substr(start), word, word.size()) == 0) return true;
    }
  }
  return false;
}

}  // namespace

std::optional<std::string> Player::CheckMenuCaption(ScriptString& caption, std::span<const std::string> taken, bool strip) {
  const std::u16string trimmed(TrimCaption(caption.Units()));
  if (trimmed.empty()) return std::nullopt;
  const std::u16string stripped = StripAccelerator(trimmed);
  if (IsReservedMenuCaption(stripped) || IsBuiltinMenuCaption(stripped) || PosesAsPlayer(stripped)) return std::nullopt;

  const int version = CurrentContentVersion();
  const bool isTaken = std::any_of(taken.begin(), taken.end(), [&](const std::string& other) {
    return Utf16::CompareNoCase(StripAccelerator(ScriptValue::FromCString(gc, other, version).Chars()), stripped) == 0;
  });
  if (isTaken) return std::nullopt;
  return ScriptValue::FromUtf16(gc, strip ? stripped : trimmed, version).ToCString();
}

}  // namespace lirra
