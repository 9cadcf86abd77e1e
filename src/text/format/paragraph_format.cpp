#include "text/format/paragraph_format.h"

#include <vector>

#include "foundation/text/c_str.h"

namespace lirra {

void ParagraphFormat::ParseTabStops(std::string_view text) {
  std::vector<int32_t> stops(text.empty() ? 0 : 1);
  for (const char c : text) {
    if (c == ',') stops.push_back(0);
    if (CStr::IsAsciiDigit(c)) stops.back() = stops.back() * 10 + (c - '0');
  }
  SetTabStops(stops);
}

std::string ParagraphFormat::TabStopsText() const {
  std::string text;
  for (const int32_t stop : TabStops()) text.append(text.empty() ? "" : ",").append(std::to_string(stop));
  return text;
}

bool ParagraphFormat::IsDefault() const {
  return (leftMargin | rightMargin | indent | blockIndent | leading) == 0 && TabStops().empty();
}

size_t ParagraphFormat::Hash() const {
  size_t hash = tabStops_.Hash();
  for (const int32_t part : {leftMargin, rightMargin, indent, blockIndent, leading}) hash = hash * 1000003 + static_cast<size_t>(part);
  return hash;
}

}  // namespace lirra
