#include <algorithm>

#include "foundation/text/utf16.h"
#include "player/player.h"

namespace lirra {
namespace {

constexpr size_t kMaxCaptionLength = 100;
constexpr std::u16string_view kBuiltinCaptions[] = {u"Save",
                                                    u"Zoom In",
                                                    u"Zoom Out",
                                                    u"100%",
                                                    u"Show All",
                                                    u"Quality",
                                                    u"Play",
                                                    u"Loop",
                                                    u"Rewind",
                                                    u"Forward",
                                                    u"Back",
                                                    u"Movie not loaded",
                                                    u"Settings",
                                                    u"About",
                                                    u"Print",
                                                    u"Show Redraw Regions",
                                                    u"Debugger",
                                                    u"Undo",
                                                    u"Cut",
                                                    u"Copy",
                                                    u"Paste",
                                                    u"Delete",
                                                    u"Select All",
                                                    u"Open",
                                                    u"Open in new window",
                                                    u"Copy link"};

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

std::u16string Player::StripAccelerator(std::u16string_view caption) {
  std::u16string stripped(caption);
  std::erase(stripped, u'&');
  return stripped;
}

// Any beginning of a built-in caption counts.
bool Player::IsBuiltinMenuCaption(std::u16string_view caption) {
  const auto begins = [](std::u16string_view text, std::u16string_view start) {
    return Utf16::CompareNoCaseN(text, start, start.size()) == 0;
  };
  if (caption.empty()) return false;
  return begins(caption, u"Print.") || begins(caption, u"Settings.") ||
         std::any_of(std::begin(kBuiltinCaptions), std::end(kBuiltinCaptions),
                     [&](std::u16string_view builtin) { return begins(builtin, caption); });
}

std::optional<std::string> Player::CheckMenuCaption(ScriptString& caption, std::span<const std::string> taken,
                                                    bool strip) {
  const std::u16string trimmed(TrimCaption(caption.Units()));
  if (trimmed.empty()) return std::nullopt;
  const std::u16string stripped = StripAccelerator(trimmed);
  if (IsReservedMenuCaption(stripped) || IsBuiltinMenuCaption(stripped) || PosesAsPlayer(stripped))
    return std::nullopt;

  const int version = CurrentContentVersion();
  const bool isTaken = std::any_of(taken.begin(), taken.end(), [&](const std::string& other) {
    return Utf16::CompareNoCase(StripAccelerator(ScriptValue::FromCString(gc, other, version).Chars()),
                                stripped) == 0;
  });
  if (isTaken) return std::nullopt;
  return ScriptValue::FromUtf16(gc, strip ? stripped : trimmed, version).ToCString();
}

}  // namespace lirra
