// The subset of CSS that style sheets understand: rules of plain selectors and "name: value" declarations.
// Values are kept as they were written; the class script gives them their meaning.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lirra::Css {

// The views are into the text that was read.
struct Declaration {
  std::string name;  // In camel case.
  std::string_view value;
};

struct Rule {
  std::vector<std::string_view> selectors;
  std::vector<Declaration> declarations;
};

// Nothing if the text has an error anywhere.
std::optional<std::vector<Rule>> ReadRules(std::string_view text, int version);
// The list without quotes, and with the player's names for the generic families.
std::string ReadFontFamilies(std::string_view list);
// Only the form "#RRGGBB".
std::optional<int32_t> ReadColor(std::string_view text);

}  // namespace lirra::Css
