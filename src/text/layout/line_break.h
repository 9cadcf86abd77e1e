// Between which two characters a line may end. Alphabetic scripts break at spaces and hyphens only. East
// Asian text breaks anywhere, except where that would part a bracket, a small kana or a unit sign from what
// it belongs to.
#pragma once

#include <cstdint>

namespace lirra::LineBreak {

// For UTF-16 text.
bool Allowed(char16_t before, char16_t after);
// For the codes of a code page; the East Asian rules apply only with `doubleByte`.
bool AllowedDbcs(char16_t before, char16_t after, bool doubleByte);
// A font without a language breaks only after spaces and hyphens.
bool AllowedForLanguage(char16_t before, char16_t after, uint8_t language);
// The same, but a hyphen stays with the word before it.
bool AllowedForWrap8(char16_t before, char16_t after, uint8_t language);

}  // namespace lirra::LineBreak
