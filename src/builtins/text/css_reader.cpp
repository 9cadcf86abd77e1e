#include "builtins/text/css_reader.h"

#include "foundation/numbers/num.h"
#include "foundation/text/c_str.h"
#include "foundation/values/char_text.h"

namespace lirra::Css {
namespace {

constexpr size_t kMaxSelectors = 16;

bool Take(std::string_view& text, char wanted) {
  if (!text.starts_with(wanted)) return false;
  text.remove_prefix(1);
  return true;
}

// Up to the first of the `stops`, or to the end.
std::string_view TakeUntil(std::string_view& text, std::string_view stops) {
  const std::string_view taken = text.substr(0, text.find_first_of(stops));
  text.remove_prefix(taken.size());
  return taken;
}

void SkipBlanksAndComments(std::string_view& text) {
  for (text = Text::SkipBlanks(text); text.starts_with("/*"); text = Text::SkipBlanks(text)) {
    const size_t close = text.find("*/", 2);
    text.remove_prefix(close == std::string_view::npos ? text.size() : close + 2);
  }
}

std::string CamelCase(std::string_view name) {
  std::string result;
  for (size_t i = 0; i < name.size(); ++i) {
    const bool joins = name[i] == '-' && i + 1 < name.size();
    result += joins ? CStr::ToUpperAscii(name[++i]) : name[i];
  }
  return result;
}

// Takes the closing brace too. Before version 8 neither a comment nor that brace may come where a name is
// expected, unless a semicolon precedes it.
bool ReadDeclarations(std::string_view& text, int version, std::vector<Declaration>& declarations) {
  for (;;) {
    if (version >= 8) SkipBlanksAndComments(text);
    if (Take(text, '}')) return true;
    text = Text::SkipBlanks(text);
    const std::string_view name = TakeUntil(text, " \t\r\n:");
    SkipBlanksAndComments(text);
    if (!Take(text, ':')) return false;
    SkipBlanksAndComments(text);
    declarations.push_back({CamelCase(name), TakeUntil(text, "\r\n;}")});
    if (text.empty()) return false;
    if (Take(text, ';')) SkipBlanksAndComments(text);
  }
}

bool ReadRule(std::string_view& text, int version, Rule& rule) {
  while (rule.selectors.size() < kMaxSelectors) {
    rule.selectors.push_back(TakeUntil(text, " \t\r\n,{"));
    SkipBlanksAndComments(text);
    if (Take(text, '{')) return ReadDeclarations(text, version, rule.declarations);
    if (!Take(text, ',')) return false;
    SkipBlanksAndComments(text);
    if (text.empty()) return true;
  }
  return false;
}

// Nothing when its quotes are broken.
std::optional<std::string_view> TakeFamily(std::string_view& list) {
  list = Text::SkipBlanks(list);
  if (!Take(list, '"')) return TakeUntil(list, ",");
  const std::string_view name = TakeUntil(list, "\"");
  if (!Take(list, '"')) return std::nullopt;
  list = Text::SkipBlanks(list);
  return list.empty() || list.starts_with(',') ? std::optional(name) : std::nullopt;
}

std::string_view PlayerFamilyName(std::string_view family) {
  if (CStr::EqualsNoCase(family, "sans-serif")) return "_sans";
  if (CStr::EqualsNoCase(family, "serif")) return "_serif";
  return CStr::EqualsNoCase(family, "mono") ? "_typewriter" : family;
}

}  // namespace

std::optional<std::vector<Rule>> ReadRules(std::string_view text, int version) {
  std::vector<Rule> rules;
  for (SkipBlanksAndComments(text); !text.empty(); SkipBlanksAndComments(text)) {
    if (!ReadRule(text, version, rules.emplace_back())) return std::nullopt;
  }
  return rules;
}

std::string ReadFontFamilies(std::string_view list) {
  std::string families;
  do {
    const std::optional<std::string_view> family = TakeFamily(list);
    if (!family) break;
    if (!family->empty() && !families.empty()) families += ',';
    families += PlayerFamilyName(*family);
  } while (Take(list, ','));
  return families;
}

std::optional<int32_t> ReadColor(std::string_view text) {
  constexpr size_t kDigits = 6;
  if (!Take(text, '#') || text.size() != kDigits) return std::nullopt;
  int32_t color = 0;
  for (const char c : text) {
    const int digit = Num::HexDigitValue(c);
    if (digit < 0) return std::nullopt;
    color = color << 4 | digit;
  }
  return color;
}

}  // namespace lirra::Css
