// What the 8-bit and the 16-bit text functions have in common.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace lirra {

// Compares the units by their keys, the end of a text counting as a key of 0.
template <typename Unit, typename Key>
int FirstUnitDifference(std::basic_string_view<Unit> a, std::basic_string_view<Unit> b, Key key) {
  for (size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
    const int left = i < a.size() ? key(a[i]) : 0;
    const int right = i < b.size() ? key(b[i]) : 0;
    if (left != right) return left - right;
  }
  return 0;
}

template <typename Unit>
int32_t ReadLeadingDecimal(std::basic_string_view<Unit> text) {
  const bool negative = text.starts_with('-');
  uint32_t value = 0;
  for (size_t i = negative ? 1 : 0; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + static_cast<uint32_t>(text[i] - '0');
  }
  return static_cast<int32_t>(negative ? -value : value);
}

}  // namespace lirra
