// Reads any text as a style sheet, as a list of font families and as a color.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "builtins/text/css_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lirra;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const int version : {7, 8}) {
    for (const Css::Rule& rule : Css::ReadRules(text, version).value_or(std::vector<Css::Rule>())) {
      if (rule.selectors.empty()) std::abort();
      for (const Css::Declaration& declaration : rule.declarations) {
        if (declaration.value.find_first_of(";}") != std::string_view::npos) std::abort();
      }
    }
  }
  Css::ReadFontFamilies(text);
  Css::ReadColor(text);
  return 0;
}
