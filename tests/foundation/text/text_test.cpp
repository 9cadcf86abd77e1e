#include <gtest/gtest.h>

#include <string>

#include "foundation/text/c_str.h"
#include "foundation/text/str_buf.h"
#include "foundation/text/text_encoding.h"
#include "foundation/text/utf16.h"
#include "foundation/text/utf8.h"
#include "platform/code_page.h"

namespace lirra {
namespace {

using namespace std::string_view_literals;

TEST(CStr, ComparesSignedBytesAndFoldsOnlyLatinLetters) {
  EXPECT_LT(CStr::Compare("\xE9", "a"), 0);
  EXPECT_EQ(CStr::Compare("ab", "a"), 'b');
  EXPECT_GT(CStr::CompareNoCase("Z", "_"), 0);
  EXPECT_EQ(CStr::CompareNNoCase("PRINT.x", "Print", 5), 0);
  EXPECT_FALSE(CStr::EqualsNoCase("\xC9", "\xE9"));
  EXPECT_EQ(CStr::StartsWithNoCase("_LEVEL12", "_level"), "12");
  EXPECT_FALSE(CStr::StartsWithNoCase("_LEV", "_level"));
  EXPECT_FALSE(Utf16::StartsWithCStringNoCase(u"\x0141", "A"));
  EXPECT_EQ(CStr::ToInt("-12x"), -12);
  EXPECT_EQ(CStr::ToInt("+1"), 0);
  EXPECT_EQ(Utf16::ToInt(u"4294967298"), 2);
}

TEST(StrBuf, Formats) {
  EXPECT_EQ(StrBuf::Format("%3 %d %2:%2 GMT%c %b%b %s", "MonTue", INT32_MIN, 7, 30, '+', 5, false, "end"),
            "Mon -2147483648 07:30 GMT+ tf end");
  EXPECT_EQ(StrBuf::Format("100%%"), "100");
  EXPECT_EQ(StrBuf::Format("%q%d%", 5), "5");
  EXPECT_EQ(StrBuf::Format("[%s|%s|%d]", 1), "[||0]");

  StrBuf buffer;
  buffer.AppendInt(-42, 16);
  buffer.AppendInt(1, 37);
  EXPECT_EQ(buffer.Str(), "-2a");
}

TEST(StrBuf, Escapes) {
  CodePage::SetSystem(CodePage::kWestern);
  const auto encoded = [](int version, bool spaceAsPlus, bool useCodePage) {
    StrBuf buffer;
    buffer.AppendUrlEncoded("a b.é", version, spaceAsPlus, useCodePage);
    return buffer.Take();
  };
  EXPECT_EQ(encoded(6, true, false), "a+b%2E%C3%A9");
  EXPECT_EQ(encoded(6, false, true), "a%20b%2E%E9");
  EXPECT_EQ(encoded(5, false, true), "a%20b%2E%C3%A9");
  EXPECT_EQ(StrBuf::Escaped("a-b.c é", true), "a-b.c%20%C3%A9");
  EXPECT_EQ(StrBuf::Escaped("a é\xE2z", false), "a %C3%A9%E2%7A");
}

TEST(Utf8, DecodesLeniently) {
  const struct {
    std::string_view bytes;
    char16_t unit;
    size_t length;
  } cases[] = {{"\xC3\xA9", 0xE9, 2},
               {"\xE2\x82\xAC", 0x20AC, 3},
               {"\xF0\x9F\x98\x80", 0xFFFD, 4},
               {"\xC3\x41", 0xFFFD, 2},
               {"\x80", 0x80, 1},
               {"\xC0\xAF", '/', 2},
               {"\xFC\x80", 0xFFFD, 2},
               {"", 0, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(Utf8::Decode(c.bytes).unit, c.unit);
    EXPECT_EQ(Utf8::Decode(c.bytes).length, c.length);
  }
  EXPECT_EQ(Utf8::BackChars("aé€", 6, 2), 1u);
  EXPECT_FALSE(Utf8::BackChars("aé€", 6, 4));
}

TEST(Utf8, ACharacterCutShortEndsTheText) {
  char16_t units[] = {1, 1};
  EXPECT_EQ(Utf8::ToUtf16("a\xE2\x82", units), 2u);
  EXPECT_EQ(units[1], 0);
  EXPECT_EQ(Utf8::ToUtf16("abc", units), 0u);
  EXPECT_EQ(Utf8::ToUtf16("a\xE2\x82"), u"a");
}

TEST(Utf8, EveryUnitSurvivesARoundTrip) {
  std::u16string units;
  for (int unit = 0; unit <= 0xFFFF; ++unit) units += static_cast<char16_t>(unit);
  EXPECT_EQ(Utf8::ToUtf16(Utf16::ToUtf8(units)), units);
  EXPECT_EQ(Utf16::ToUtf8(u"Aé€"), "Aé€");
}

TEST(Utf16, MapsCaseAsUnicode31Does) {
  int uppers = 0, lowers = 0;
  for (int unit = 0; unit <= 0xFFFF; ++unit) {
    uppers += Utf16::ToUpperUnit(static_cast<char16_t>(unit)) != unit;
    lowers += Utf16::ToLowerUnit(static_cast<char16_t>(unit)) != unit;
  }
  EXPECT_EQ(uppers, 707);
  EXPECT_EQ(lowers, 697);

  std::u16string text = u"ÿıßāĀ\u1F80\u2C30ｚ";
  Utf16::ToUpperInPlace(text);
  EXPECT_EQ(text, u"ŸIßĀĀ\u1F88\u2C30Ｚ");
  EXPECT_EQ(Utf16::ToLowerUnit(u'İ'), u'i');
  EXPECT_EQ(Utf16::CompareNoCaseN(u"ÄBC", u"äbd", 2), 0);
  EXPECT_LT(Utf16::CompareNoCaseN(u"ÄBC", u"äbd", 3), 0);
}

TEST(Text, DecodesByByteOrderMark) {
  CodePage::SetSystem(CodePage::kWestern);
  for (const std::string_view bytes :
       {"\xEF\xBB\xBFx€"sv, "\xFE\xFF\0x\x20\xAC\0\0\0z"sv, "\xFF\xFEx\0\xAC\x20z"sv, "x\x80"sv}) {
    EXPECT_EQ(Text::ToUtf8ByEncoding(Text::SkipBom(bytes), Text::DetectBom(bytes)), "x€");
  }
  EXPECT_EQ(Text::DetectBom("\xFF"), TextEncoding::SystemCodePage);
}

TEST(Text, ConvertsForTheContentVersion) {
  CodePage::SetSystem(CodePage::kJapanese);
  EXPECT_EQ(Text::Utf8ToContentBytes("日", 5), "\x93\xFA");
  EXPECT_EQ(Text::Utf8ToContentBytes("日", 6), "日");
  EXPECT_EQ(Text::ToContentEncoding("\x93\xFA", 5, true), "\x93\xFA");
  EXPECT_EQ(Text::ToContentEncoding("\x93\xFA", 6, false), "\x93\xFA");
  EXPECT_EQ(Text::ToContentEncoding("\x93\xFA", 6, true), "日");
  CodePage::SetSystem(CodePage::kWestern);
}

// A byte of 0x80 or more anywhere, in the words read eight at a time or in the bytes after them, makes a text
// other than ASCII.
TEST(Text, TellsAsciiAtEveryPlaceAndLength) {
  for (size_t length = 0; length <= 20; ++length) {
    std::string text(length, 'a');
    EXPECT_TRUE(Text::IsAscii(text)) << length;
    for (size_t at = 0; at < length; ++at) {
      for (const char high : {'\x80', '\xFF'}) {
        text[at] = high;
        EXPECT_FALSE(Text::IsAscii(text)) << length << " " << at;
      }
      text[at] = '\x7F';
      EXPECT_TRUE(Text::IsAscii(text)) << length << " " << at;
    }
  }
}

}  // namespace
}  // namespace lirra
