// The way back from the characters of a field to 8-bit text.
#pragma once

#include <string>

#include "foundation/text/text_encoding.h"
#include "foundation/text/utf8.h"
#include "foundation/values/char_text.h"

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

}  // namespace lirra
