#include "foundation/values/number_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>

#include "foundation/text/c_str.h"
#include "foundation/text/utf16.h"
#include "foundation/values/char_text.h"

namespace lirra::Number {
namespace {

static_assert(std::numeric_limits<long double>::digits >= 64, "printing needs extended precision");

constexpr int kSignificantDigits = 15;
constexpr int kMinFixedExponent = -5;
constexpr double kLog10Of2 = 0.301029995663981;
// Far beyond any double, and beyond what the digits of the longest text could make up for.
constexpr int64_t kExponentLimit = 1'000'000'000;

template <typename Char>
bool IsAtEnd(std::basic_string_view<Char> text) {
  return text.empty() || text[0] == 0;
}

template <typename Char>
std::optional<int32_t> ParseInt(std::basic_string_view<Char> text, int radix, bool strict) {
  if (radix < kMinRadix || radix > kMaxRadix) return std::nullopt;
  text = Text::SkipBlanks(text);
  const bool negative = ParseSign(text);
  uint32_t value = 0;
  size_t count = 0;
  for (; count < text.size(); ++count) {
    const int digit = DigitValue(text[count]);
    if (digit < 0 || digit >= radix) break;
    value = value * radix + digit;
  }
  if (count == 0 || (strict && !IsAtEnd(text.substr(count)))) return std::nullopt;
  return static_cast<int32_t>(negative ? -value : value);
}

std::string_view TakeDigits(std::string_view& text) {
  const auto end = std::find_if_not(text.begin(), text.end(), CStr::IsAsciiDigit);
  const std::string_view digits(text.begin(), end);
  text.remove_prefix(digits.size());
  return digits;
}

// An 'e' without digits counts as 0.
int64_t TakeExponent(std::string_view& text) {
  if (!text.starts_with('e') && !text.starts_with('E')) return 0;
  text.remove_prefix(1);
  const bool negative = ParseSign(text);
  int64_t exponent = 0;
  for (char digit : TakeDigits(text)) exponent = std::min(exponent * 10 + (digit - '0'), kExponentLimit);
  return negative ? -exponent : exponent;
}

long double ExtendedPow10(int exponent) {
  // These are exact in 64 bits of mantissa.
  static constexpr auto kExact = [] {
    std::array<long double, 28> powers{1};
    for (size_t i = 1; i < powers.size(); ++i) powers[i] = powers[i - 1] * 10;
    return powers;
  }();
  return static_cast<size_t>(exponent) < kExact.size() ? kExact[exponent] : std::pow(10.0L, exponent);
}

// x over 10 to the power of `exponent`. A negative power of ten is never exact, so none is formed.
long double Mantissa(double x, int exponent) {
  return exponent < 0 ? x * ExtendedPow10(-exponent) : x / ExtendedPow10(exponent);
}

// A positive number rounded to 15 digits, the first of which stands for 10 to the power of `exponent`.
struct Decimal {
  explicit Decimal(double x) {
    int binaryExponent;
    std::frexp(x, &binaryExponent);
    exponent = static_cast<int>(RoundHalfAway((binaryExponent - 1) * kLog10Of2));
    long double mantissa = Mantissa(x, exponent);
    if (mantissa < 1 || mantissa >= 10) mantissa = Mantissa(x, exponent += mantissa < 1 ? -1 : 1);
    // The notation is chosen before rounding can carry into a new digit.
    scientific = exponent >= kSignificantDigits || exponent < kMinFixedExponent;

    for (int i = 0; i < kSignificantDigits; ++i) {
      const int digit = std::min(static_cast<int>(mantissa), 9);
      digits += static_cast<char>('0' + digit);
      mantissa = (mantissa - digit) * 10;
    }
    if (mantissa >= 5) RoundUp();
    digits.erase(digits.find_last_not_of('0') + 1);
  }

  void RoundUp() {
    digits.erase(digits.find_last_not_of('9') + 1);
    if (digits.empty()) {
      digits = '1';
      ++exponent;
    } else {
      ++digits.back();
    }
  }

  std::string digits;  // Without trailing zeros.
  int exponent;
  bool scientific;
};

// Pads with zeros, or inserts a point, so that `wholeDigits` digits stand before it.
std::string PlacePoint(std::string digits, int wholeDigits) {
  if (wholeDigits <= 0) return "0." + std::string(-wholeDigits, '0') + digits;
  if (digits.size() > static_cast<size_t>(wholeDigits)) return digits.insert(wholeDigits, 1, '.');
  digits.resize(wholeDigits, '0');
  return digits;
}

}  // namespace

bool HasHexPrefix(std::string_view text) {
  ParseSign(text);
  return CStr::StartsWithNoCase(text, "0x").has_value();
}

bool IsOctalText(std::string_view text) {
  ParseSign(text);
  return text.starts_with('0') && text.find_first_not_of("01234567") == text.npos;
}

std::optional<int32_t> ParseIntNarrow(std::string_view text, int radix, bool strict) {
  return ParseInt(text, radix, strict);
}

std::optional<int32_t> ParseIntWide(std::u16string_view text, int radix, bool strict) {
  return ParseInt(text, radix, strict);
}

std::optional<double> ParseDouble(std::string_view text, bool strict) {
  text = Text::SkipBlanks(text);
  const bool negative = ParseSign(text);
  const std::string_view whole = TakeDigits(text);
  std::string_view fraction;
  if (text.starts_with('.')) {
    text.remove_prefix(1);
    fraction = TakeDigits(text);
  }
  int64_t exponent = TakeExponent(text) + static_cast<int64_t>(whole.size());
  if ((whole.empty() && fraction.empty()) || (strict && !IsAtEnd(text))) return std::nullopt;

  double sum = 0;
  for (std::string_view digits : {whole, fraction}) {
    for (char digit : digits) {
      const int power = static_cast<int>(std::clamp(--exponent, -kExponentLimit, kExponentLimit));
      // Zero times an infinite power would be NaN.
      if (digit == '0') continue;
      sum += ScaleByPow10(power, digit - '0');
      // Each later digit stands for less than one unit of this one, so once such a unit is lost in the sum,
      // they all are: a text of millions of digits is read as fast as one of twenty.
      if (sum + ScaleByPow10(power, 1) == sum) return negative ? -sum : sum;
    }
  }
  return negative ? -sum : sum;
}

std::string IntToText(int32_t value, int radix) {
  if (radix < kMinRadix || radix > kMaxRadix) return {};
  char text[1 + std::numeric_limits<uint32_t>::digits];
  return {text, std::to_chars(std::begin(text), std::end(text), value, radix).ptr};
}

std::u16string IntToWide(int32_t value, int radix) { return Utf16::Widen(IntToText(value, radix)); }

std::string ToText(double x) {
  if (std::isnan(x)) return "NaN";
  if (std::fabs(x) <= INT32_MAX && static_cast<int32_t>(x) == x) return IntToText(static_cast<int32_t>(x));
  if (x < 0) return '-' + ToText(-x);
  if (std::isinf(x)) return "Infinity";

  const Decimal decimal(x);
  if (!decimal.scientific) return PlacePoint(decimal.digits, decimal.exponent + 1);
  return PlacePoint(decimal.digits, 1) + (decimal.exponent > 0 ? "e+" : "e") + IntToText(decimal.exponent);
}

std::u16string ToUtf16(double x) { return Utf16::Widen(ToText(x)); }

double ScaleByPow10(int exponent, double x) {
  double power = 10;
  for (uint64_t bits = std::abs(int64_t{exponent}); bits != 0; bits >>= 1, power *= power) {
    if (bits & 1) x = exponent < 0 ? x / power : x * power;
  }
  return x;
}

int64_t RoundHalfAway(double x) {
  const double shifted = x < 0 ? x - 0.5 : x + 0.5;
  return std::fabs(shifted) < 0x1p63 ? static_cast<int64_t>(shifted) : INT64_MIN;
}

uint32_t HugeDoubleToUint32(double x) {
  return std::isfinite(x) ? static_cast<uint32_t>(static_cast<int64_t>(std::fmod(x, 0x1p32))) : 0;
}

}  // namespace lirra::Number
