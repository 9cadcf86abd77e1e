// The way back from the characters of a field to 8-bit text.
#pragma once

#include <span>
#include <string>

#include "foundation/text/text_encoding.h"
#include "foundation/text/utf8.h"
#include "foundation/values/char_text.h"
#include "text/storage/text_char.h"

namespace lirra {

inline void AppendContentBytes(std::string& text, char16_t code, int version) {
  if (code < Text::kFirstNonAscii) [[likely]] {
    text += static_cast<char>(code);
  } else if (version >= Text::kFirstUtf8Version) {
    Utf8::AppendUnit(text, code);
  } else {
    text += Text::UnitsToCodePageBytes({&code, 1});
  }
}

// Every keystroke reads the whole text, so it is copied as if it were ASCII, and again only if it was not.
inline void AppendContentBytes(std::string& text, std::span<const TextChar> chars, int version) {
  const size_t start = text.size();
  text.resize(start + chars.size());
  char* out = text.data() + start;
  char16_t allBits = 0;
  for (const TextChar c : chars) {
    *out++ = static_cast<char>(c.code);
    allBits |= c.code;
  }
  if (allBits < Text::kFirstNonAscii) return;
  text.resize(start);
  for (const TextChar c : chars) AppendContentBytes(text, c.code, version);
}

}  // namespace lirra
