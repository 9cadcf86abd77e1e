// Numbers to text and back, digit for digit as scripts observe them. The results are deliberately not those
// of the C library: printing keeps 15 significant digits, and parsing sums the digits one by one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lirra::Number {

inline constexpr int kMinRadix = 2;
inline constexpr int kMaxRadix = 36;

// 0 to 35 for a digit or a Latin letter, else -1.
constexpr int DigitValue(int unit) {
  if (unit >= '0' && unit <= '9') return unit - '0';
  if (unit >= 'a' && unit <= 'z') return unit - 'a' + 10;
  if (unit >= 'A' && unit <= 'Z') return unit - 'A' + 10;
  return -1;
}

// Takes a leading '+' or '-' off `text`; true if it was '-'.
template <typename Char>
constexpr bool ParseSign(std::basic_string_view<Char>& text) {
  const bool negative = text.starts_with('-');
  if (negative || text.starts_with('+')) text.remove_prefix(1);
  return negative;
}

// Both allow a sign in front, but no blanks.
bool HasHexPrefix(std::string_view text);
bool IsOctalText(std::string_view text);
inline constexpr size_t kHexPrefixLength = 2;

// The parsers skip leading blanks. A strict one fails if anything follows the number. Integers wrap.
std::optional<int32_t> ParseIntNarrow(std::string_view text, int radix, bool strict);
std::optional<int32_t> ParseIntWide(std::u16string_view text, int radix, bool strict);
std::optional<double> ParseDouble(std::string_view text, bool strict);

// Lower-case digits after an optional '-'. Empty if the radix is out of range.
std::string IntToText(int32_t value, int radix = 10);
std::u16string IntToWide(int32_t value, int radix = 10);
// The text that a script sees for `x`.
std::string ToText(double x);
std::u16string ToUtf16(double x);

// x times 10 to the power of `exponent`, by one operation for each set bit of the exponent.
double ScaleByPow10(int exponent, double x);
// INT64_MIN for NaN and beyond the range.
int64_t RoundHalfAway(double x);

uint32_t HugeDoubleToUint32(double x);
// Truncates modulo 2^32; NaN and the infinities give 0.
inline uint32_t DoubleToUint32(double x) {
  return x > -0x1p63 && x < 0x1p63 ? static_cast<uint32_t>(static_cast<int64_t>(x)) : HugeDoubleToUint32(x);
}
inline int32_t DoubleToInt32(double x) { return static_cast<int32_t>(DoubleToUint32(x)); }

}  // namespace lirra::Number
