#include "platform/language.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace lirra {
namespace {

TEST(Language, IsReadFromALocaleName) {
  const std::pair<const char*, const char*> cases[] = {
      {"zh_HK.UTF-8", "zh-TW"}, {"zh_SG", "zh-CN"}, {"nb_NO", "no"}, {"de_AT@euro", "de"},
      {"pt:en", "pt"},          {"C.UTF-8", "en"},  {"el_GR", "xu"}, {"fil_PH", "xu"},
  };
  for (const auto& [locale, code] : cases) EXPECT_EQ(LanguageCodeOf(locale), code);
}

TEST(Language, OfTheInterfaceCountsFromVersion7) {
  setenv("LC_ALL", "fr_FR", true);
  setenv("LANGUAGE", "pt_BR", true);
  EXPECT_EQ(LanguageForVersion(6), "fr");
  EXPECT_EQ(LanguageForVersion(7), "pt");
  EXPECT_EQ(UiLanguageCode(), "en");
  unsetenv("LANGUAGE");
  EXPECT_EQ(UiLanguageCode(), "fr");
  unsetenv("LC_ALL");
}

}  // namespace
}  // namespace lirra
