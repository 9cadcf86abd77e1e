// Legacy 8-bit and double-byte encodings, by code-page number. Old content is written in "the system code
// page", which is chosen here from the language of the user's locale. Usable from any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lirra {

namespace CodePage {

inline constexpr int kJapanese = 932;
inline constexpr int kSimplifiedChinese = 936;
inline constexpr int kKorean = 949;
inline constexpr int kTraditionalChinese = 950;
inline constexpr int kWestern = 1252;

int System();
void SetSystem(int codePage);
// For a locale name such as "ja_JP.UTF-8".
int ForLocale(std::string_view locale);

bool IsDoubleByte(int codePage);
bool IsLeadByte(uint8_t byte, int codePage);

// What has no counterpart becomes '?'. A code page that the system lacks converts ASCII only.
[[nodiscard]] std::u16string ToUtf16(std::string_view bytes, int codePage);
[[nodiscard]] std::string FromUtf16(std::u16string_view units, int codePage);

}  // namespace CodePage

// Keyboard layouts have no code page of their own here.
inline int KeyboardCodePage() { return CodePage::System(); }
inline bool IsDbcsLeadByte(uint8_t byte) { return CodePage::IsLeadByte(byte, KeyboardCodePage()); }

}  // namespace lirra
