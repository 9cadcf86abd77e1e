#include "platform/code_page.h"

#include <gtest/gtest.h>

namespace lirra {
namespace {

TEST(CodePage, ConvertsBothWays) {
  const struct {
    int codePage;
    std::string_view bytes;
    std::u16string_view units;
  } cases[] = {{1252, "a\x80\xE9", u"a€é"}, {932, "\x93\xFA\x96\x7B\\\xB1", u"日本\\ｱ"},
               {936, "\xD6\xD0", u"中"},    {949, "\xC7\xD1", u"한"},
               {950, "\xA4\xA4", u"中"},    {1251, "\xFF", u"я"},
               {1258, "ba", u"ba"},         {12345, "plain", u"plain"}};
  for (const auto& c : cases) {
    EXPECT_EQ(CodePage::ToUtf16(c.bytes, c.codePage), c.units) << c.codePage;
    EXPECT_EQ(CodePage::FromUtf16(c.units, c.codePage), c.bytes) << c.codePage;
  }
}

TEST(CodePage, AnyBytesSurviveTheWesternCodePage) {
  std::string bytes;
  for (int i = 0; i < 20'000; ++i) bytes += static_cast<char>(i < 256 ? i : 0xE9);
  EXPECT_EQ(CodePage::FromUtf16(CodePage::ToUtf16(bytes, 1252), 1252), bytes);
}

TEST(CodePage, SubstitutesAndCarriesOn) {
  EXPECT_EQ(CodePage::FromUtf16(u"a日\xD800z\xD800", 1252), "a??z?");
  EXPECT_EQ(CodePage::ToUtf16("\x93 a\x93", 932), u"? a?");
}

TEST(CodePage, FollowsTheLocalesLanguage) {
  const std::pair<std::string_view, int> cases[] = {
      {"ja_JP.UTF-8", 932}, {"zh_CN", 936},    {"zh_TW.Big5", 950}, {"ru", 1251},
      {"kok_IN", 1252},     {"C.UTF-8", 1252}, {"", 1252}};
  for (const auto& [locale, codePage] : cases) EXPECT_EQ(CodePage::ForLocale(locale), codePage) << locale;
  EXPECT_TRUE(CodePage::IsLeadByte(0xB1, 936));
  EXPECT_FALSE(CodePage::IsLeadByte(0xB1, 932));
  EXPECT_FALSE(CodePage::IsLeadByte(0xB1, 1252));
}

}  // namespace
}  // namespace lirra
