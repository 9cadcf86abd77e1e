#pragma once

#include <optional>
#include <string_view>

#include "foundation/numbers/num.h"

namespace lirra {

inline constexpr size_t kEscapeLength = 3;

// The byte of the %XX with which the text begins, if it does.
constexpr std::optional<char> LeadingEscape(std::string_view text) {
  if (text.size() < kEscapeLength || text[0] != '%') return std::nullopt;
  const int high = Num::HexDigitValue(text[1]);
  const int low = Num::HexDigitValue(text[2]);
  if (high < 0 || low < 0) return std::nullopt;
  return static_cast<char>(high << 4 | low);
}

}  // namespace lirra
