#include "foundation/values/number_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdlib>
#include <random>

#include "foundation/numbers/num.h"

namespace lirra {
namespace {

TEST(NumberText, PrintsFifteenDigits) {
  const std::pair<double, const char*> cases[] = {
      {-0.0, "0"},
      {2147483648.0, "2147483648"},
      {-2147483648.0, "-2147483648"},
      {-0.5, "-0.5"},
      {0.1 + 0.2, "0.3"},
      {1.0 / 3, "0.333333333333333"},
      {0.00001, "0.00001"},
      {0.000001, "1e-6"},
      {1.5e-7, "1.5e-7"},
      {0.9999999999999999, "1"},
      {1e14, "100000000000000"},
      {999999999999999.9, "1000000000000000"},
      {1e15, "1e+15"},
      {123456789012345.6, "123456789012346"},
      {9.999999999999999e22, "1e+23"},
      {1.7976931348623157e308, "1.79769313486232e+308"},
      {5e-324, "4.94065645841247e-324"},
      {-kInfinity, "-Infinity"},
      {kNaN, "NaN"},
  };
  for (auto [x, text] : cases) EXPECT_EQ(Number::ToText(x), text);
}

TEST(NumberText, PrintedDigitsAreRightAtEveryMagnitude) {
  std::mt19937_64 random(1);
  for (int i = 0; i < 20000; ++i) {
    const double x = i <= 600 ? std::pow(10.0, i - 300) : std::bit_cast<double>(random());
    if (!std::isnormal(x)) continue;
    const long double printed = std::strtold(Number::ToText(x).c_str(), nullptr);
    ASSERT_LE(std::fabs(printed / x - 1), 5.01e-15) << Number::ToText(x);
  }
}

TEST(NumberText, ParsesIntegersAndWraps) {
  const struct {
    const char* text;
    int radix;
    bool strict;
    std::optional<int32_t> expected;
  } cases[] = {
      {" -ff", 16, true, -255}, {"12x", 10, true, {}}, {"12x", 10, false, 12}, {"x", 10, false, {}},
      {"-", 10, false, {}},     {"0", 1, true, {}},    {"1", 37, true, {}},    {"4294967298", 10, true, 2},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Number::ParseIntNarrow(c.text, c.radix, c.strict), c.expected) << c.text;
  EXPECT_EQ(Number::IntToText(INT32_MIN, 2), "-1" + std::string(31, '0'));
  EXPECT_EQ(Number::IntToWide(35, 36), u"z");
  EXPECT_EQ(Number::IntToText(1, 37), "");
}

TEST(NumberText, ParsesDoublesDigitByDigit) {
  const struct {
    const char* text;
    bool strict;
    std::optional<double> expected;
  } cases[] = {
      {"1.5e3", true, 1500},
      {"  -.5", true, -0.5},
      {".", false, {}},
      {"1e", true, 1},
      {"1.5.3", false, 1.5},
      {"1.5.3", true, {}},
      {"0.12", true, 0.12000000000000001},
      {"0e600", true, 0},
      {"10e99999999999999999999", true, kInfinity},
      {"1e-4294967296", true, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(Number::ParseDouble(c.text, c.strict), c.expected) << c.text;
}

// Reading stops once the digits left can no longer change the sum; it must give what reading them all gives.
TEST(NumberText, LongDigitTextsGiveWhatEveryDigitAdds) {
  const auto everyDigit = [](std::string_view whole, std::string_view fraction, int exponent) {
    double sum = 0;
    int64_t power = exponent + static_cast<int64_t>(whole.size());
    for (const std::string_view digits : {whole, fraction}) {
      for (const char digit : digits) {
        --power;
        if (digit != '0') sum += Number::ScaleByPow10(static_cast<int>(power), digit - '0');
      }
    }
    return sum;
  };
  std::mt19937 random(7);
  const auto digits = [&](size_t count, unsigned zeros) {
    std::string text;
    for (size_t i = 0; i < count; ++i)
      text += static_cast<char>('0' + (random() % 10 < zeros ? 0 : random() % 10));
    return text;
  };
  for (int i = 0; i < 3000; ++i) {
    const std::string whole = digits(random() % 40, random() % 10);
    const std::string fraction = digits(random() % 400, random() % 10);
    const int exponent = static_cast<int>(random() % 700) - 350;
    const std::string text = whole + "." + fraction + "e" + std::to_string(exponent);
    if (whole.empty() && fraction.empty()) continue;
    ASSERT_EQ(Number::ParseDouble(text, true), everyDigit(whole, fraction, exponent)) << text;
  }
  EXPECT_EQ(Number::ParseDouble(std::string(1 << 20, '7'), true), kInfinity);
  EXPECT_EQ(Number::ParseDouble("0." + std::string(1 << 20, '3'), true),
            everyDigit("", std::string(1 << 20, '3'), 0));
}

TEST(NumberText, TruncatesModulo32Bits) {
  const std::pair<double, uint32_t> cases[] = {
      {-1.9, 0xFFFFFFFF},           {4294967296.5, 0}, {0x1p63 + 2048, 2048},
      {-0x1p64 - 4096, 0xFFFFF000}, {kNaN, 0},         {kInfinity, 0},
  };
  for (auto [x, expected] : cases) EXPECT_EQ(Number::DoubleToUint32(x), expected) << x;
}

}  // namespace
}  // namespace lirra
