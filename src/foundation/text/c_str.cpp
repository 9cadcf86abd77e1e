#include "foundation/text/c_str.h"

#include "foundation/text/unit_algorithms.h"

namespace lirra::CStr {

std::string ToLowerAscii(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = ToLowerAscii(c);
  return result;
}

std::string ToUpperAscii(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = ToUpperAscii(c);
  return result;
}

std::string_view Trim(std::string_view text, std::string_view characters) {
  const size_t first = text.find_first_not_of(characters);
  if (first == text.npos) return text.substr(text.size());
  return text.substr(first, text.find_last_not_of(characters) + 1 - first);
}

int Compare(std::string_view a, std::string_view b) {
  return FirstUnitDifference(a, b, [](char c) { return static_cast<signed char>(c); });
}

int CompareNoCase(std::string_view a, std::string_view b) {
  return FirstUnitDifference(a, b, [](char c) { return static_cast<signed char>(ToLowerAscii(c)); });
}

int32_t ToInt(std::string_view text) { return ReadLeadingDecimal(text); }

}  // namespace lirra::CStr
