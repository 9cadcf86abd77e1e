#include "foundation/text/utf16.h"

#include <algorithm>

#include "foundation/text/c_str.h"
#include "foundation/text/case_tables.h"
#include "foundation/text/unit_algorithms.h"
#include "foundation/text/utf8.h"

namespace lirra::Utf16 {
namespace {

constexpr char16_t kFirstNonAscii = 0x80;

char16_t MapCase(std::span<const CaseRun> runs, char16_t unit) {
  const auto run = std::lower_bound(runs.begin(), runs.end(), unit,
                                    [](const CaseRun& r, char16_t key) { return r.last < key; });
  if (run == runs.end() || unit < run->first || (unit - run->first) % run->step != 0) return unit;
  return static_cast<char16_t>(unit - run->first + run->firstMapped);
}

template <typename Fold>
std::optional<std::u16string_view> AfterPrefix(std::u16string_view units, std::string_view prefix,
                                               Fold fold) {
  if (units.size() < prefix.size()) return std::nullopt;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (units[i] > UINT8_MAX || fold(static_cast<char>(units[i])) != fold(prefix[i])) return std::nullopt;
  }
  return units.substr(prefix.size());
}

}  // namespace

std::string ToUtf8(std::u16string_view units) {
  size_t length = 0;
  for (const char16_t unit : units) length += Utf8::EncodedLength(unit);
  if (length == units.size()) return std::string(units.begin(), units.end());
  std::string text;
  text.reserve(length);
  for (const char16_t unit : units) Utf8::AppendUnit(text, unit);
  return text;
}

std::u16string Widen(std::string_view bytes) {
  const auto* first = reinterpret_cast<const uint8_t*>(bytes.data());
  return std::u16string(first, first + bytes.size());
}

std::u16string FromBytes(std::string_view bytes, bool bigEndian) {
  std::u16string units;
  units.reserve(bytes.size() / 2);
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const auto high = static_cast<uint8_t>(bytes[bigEndian ? i : i + 1]);
    const auto low = static_cast<uint8_t>(bytes[bigEndian ? i + 1 : i]);
    if (high == 0 && low == 0) break;
    units += static_cast<char16_t>(high << 8 | low);
  }
  return units;
}

char16_t ToUpperUnit(char16_t unit) {
  return unit < kFirstNonAscii ? CStr::ToUpperAscii(static_cast<char>(unit)) : MapCase(kUpperCaseRuns, unit);
}

char16_t ToLowerUnit(char16_t unit) {
  return unit < kFirstNonAscii ? CStr::ToLowerAscii(static_cast<char>(unit)) : MapCase(kLowerCaseRuns, unit);
}

void ToUpperInPlace(std::span<char16_t> units) {
  for (char16_t& unit : units) unit = ToUpperUnit(unit);
}

void ToLowerInPlace(std::span<char16_t> units) {
  for (char16_t& unit : units) unit = ToLowerUnit(unit);
}

int Compare(std::u16string_view a, std::u16string_view b) {
  return FirstUnitDifference(a, b, [](char16_t unit) { return unit; });
}

int CompareNoCase(std::u16string_view a, std::u16string_view b) {
  return FirstUnitDifference(a, b, ToLowerUnit);
}

std::optional<std::u16string_view> StartsWithCString(std::u16string_view units, std::string_view prefix) {
  return AfterPrefix(units, prefix, [](char c) { return c; });
}

std::optional<std::u16string_view> StartsWithCStringNoCase(std::u16string_view units,
                                                           std::string_view prefix) {
  return AfterPrefix(units, prefix, [](char c) { return CStr::ToLowerAscii(c); });
}

int32_t ToInt(std::u16string_view units) { return ReadLeadingDecimal(units); }

}  // namespace lirra::Utf16
