// The user's language, as the codes that movies and the settings pages know.
#pragma once

#include <string_view>

namespace lirra {

// For a locale name such as "pt_BR.UTF-8"; "xu" for a language without a code.
std::string_view LanguageCodeOf(std::string_view locale);
// Content before version 7 is told the language of the user's locale, later content that of the interface.
std::string_view LanguageForVersion(int version);
// The interface language if the settings pages exist in it, else "en".
std::string_view UiLanguageCode();

}  // namespace lirra
