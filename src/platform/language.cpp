#include "platform/language.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>

namespace lirra {
namespace {

constexpr int kFirstInterfaceLanguageVersion = 7;
constexpr std::string_view kLanguageCodes[] = {"cs", "da", "de", "en", "es", "fi", "fr", "hu", "it",
                                               "ja", "ko", "nl", "no", "pl", "pt", "ru", "sv", "tr"};
constexpr std::string_view kSettingsPageLanguages[] = {"en", "es", "de",    "fr",   "it",
                                                       "ja", "ko", "zh-TW", "zh-CN"};

std::string_view FirstLocaleNamedBy(std::initializer_list<const char*> variables) {
  for (const char* variable : variables) {
    const char* value = std::getenv(variable);
    if (value && *value) return value;
  }
  return "C";
}

std::string_view InterfaceLanguage() {
  return LanguageCodeOf(FirstLocaleNamedBy({"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}));
}

}  // namespace

std::string_view LanguageCodeOf(std::string_view locale) {
  // $LANGUAGE may be a list, best first.
  const std::string_view name = locale.substr(0, locale.find_first_of(".@:"));
  const std::string_view language = name.substr(0, name.find('_'));
  if (language == "zh") return name == "zh_TW" || name == "zh_HK" || name == "zh_MO" ? "zh-TW" : "zh-CN";
  if (language == "nb" || language == "nn") return "no";
  if (language == "C" || language == "POSIX") return "en";
  const auto* code = std::find(std::begin(kLanguageCodes), std::end(kLanguageCodes), language);
  return code != std::end(kLanguageCodes) ? *code : "xu";
}

std::string_view LanguageForVersion(int version) {
  if (version >= kFirstInterfaceLanguageVersion) return InterfaceLanguage();
  return LanguageCodeOf(FirstLocaleNamedBy({"LC_ALL", "LANG"}));
}

std::string_view UiLanguageCode() {
  const std::string_view code = InterfaceLanguage();
  return std::count(std::begin(kSettingsPageLanguages), std::end(kSettingsPageLanguages), code) > 0 ? code
                                                                                                    : "en";
}

}  // namespace lirra
