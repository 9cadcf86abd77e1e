#include "foundation/values/script_string.h"

#include <gtest/gtest.h>

#include <cmath>

#include "foundation/values/char_text.h"
#include "foundation/values/utf16_buf.h"
#include "platform/code_page.h"

namespace lirra {
namespace {

class ScriptStringTest : public testing::Test {
 protected:
  ScriptStringTest() { gc.SetStress(GcStress::CollectAlways); }
  ~ScriptStringTest() override { CodePage::SetSystem(codePage); }

  ScriptString* Str(std::u16string_view text, int version = 8) {
    return ScriptString::FromUtf16(gc, text, version);
  }

  const int codePage = CodePage::System();
  Gc gc;
};

TEST_F(ScriptStringTest, ConcatenationIsFlattenedOnFirstReadAndLeavesItsPartsAlone) {
  ScriptString* abcd = ScriptString::Concat(Str(u"ab"), Str(u"cd"));
  ScriptString* longer = ScriptString::Concat(abcd, Str(u"e"));
  EXPECT_FALSE(longer->IsFlat());
  EXPECT_EQ(longer->Units(), u"abcde");
  EXPECT_TRUE(longer->IsFlat());
  EXPECT_EQ(ScriptString::Concat(abcd, abcd)->Utf8(), "abcdabcd");
  EXPECT_EQ(ScriptString::Concat(ScriptString::Empty(gc), abcd), abcd);
  EXPECT_EQ(ScriptString::Concat(nullptr, abcd), nullptr);
}

TEST_F(ScriptStringTest, AMillionAppendsAreReadAndCollectedWithoutRecursion) {
  gc.SetStress(GcStress::None);
  ScriptString* pieces[] = {Str(u"a"), Str(u"bc")};
  ScriptString* text = ScriptString::Empty(gc);
  for (int i = 0; i < 1'000'000; ++i) text = ScriptString::Concat(text, pieces[i % 2]);
  gc.Collect();
  std::u16string expected;
  for (int i = 0; i < 500'000; ++i) expected += u"abc";
  EXPECT_TRUE(text->Units() == expected);
}

TEST_F(ScriptStringTest, FortySelfDoublingsFailCleanly) {
  ScriptString* text = Str(u"x");
  int doublings = 0;
  while (doublings < 40 && (text = ScriptString::Concat(text, text))) ++doublings;
  EXPECT_EQ(doublings, 26);
  EXPECT_FALSE(Memory::IsExhausted());
}

TEST_F(ScriptStringTest, KeepsItsLengthWhenThereIsNoMemoryToFlatten) {
  ScriptString* text = ScriptString::Concat(Str(u"ab"), Str(u"cd"));
  Memory::FailNthAllocation(1);
  EXPECT_EQ(text->Units(), std::u16string(4, 0));
  EXPECT_TRUE(Memory::IsExhausted());
  Memory::SetExhausted(false);
}

TEST_F(ScriptStringTest, BytesFollowTheRulesOfTheContentVersion) {
  CodePage::SetSystem(CodePage::kJapanese);
  ScriptString* old = ScriptString::FromCString(gc, "a\x82\xA0\x82", 5);
  EXPECT_EQ(old->Units(), u"a\u82A0");
  EXPECT_EQ(old->ToCString(), "a\x82\xA0");
  EXPECT_EQ(old->Utf8(), "a\xE8\x8A\xA0");
  EXPECT_EQ(ScriptString::FromCString(gc, "a\xC3\xA9\xE2\x82", 6)->Units(), u"a\u00E9");
  EXPECT_EQ(ScriptString::FromCString(gc, std::string(256, 'x'), 6)->Length(), 256);
  EXPECT_EQ(ScriptString::FromCString(gc, std::string_view("\0a", 2), 6), ScriptString::Empty(gc));
}

TEST_F(ScriptStringTest, ComparisonKeepsItsOddities) {
  const struct {
    ScriptString* a;
    ScriptString* b;
    int expected;
  } cases[] = {
      {Str(u""), Str(u"a"), 1},
      {Str(u"a"), Str(u""), -1},
      {Str(u"a"), Str(u"b"), -1},
      {Str(u"ab"), Str(u"a"), 'b'},
      {Str(u"abc"), nullptr, 3},
      {Str(u"a", 5), Str(u"a", 6), 0},
      {Str(u"\u00E9", 5), Str(u"\u00E9", 6), 1},
      {Str(u"\u00E9", 6), Str(u"\u00E9", 5), 1},
  };
  for (const auto& c : cases) EXPECT_EQ(ScriptString::Compare(c.a, c.b), c.expected) << &c - cases;
}

TEST_F(ScriptStringTest, ReadsAtTheEdges) {
  ScriptString* hello = Str(u"hello");
  EXPECT_EQ(hello->Substring(1)->Units(), u"ello");
  EXPECT_EQ(hello->Substring(-3, 99)->Units(), u"hello");
  EXPECT_EQ(hello->Substring(5), ScriptString::Empty(gc));
  EXPECT_TRUE(hello->SubstringEquals(3, ScriptString::kToEnd, *Str(u"lo")));
  EXPECT_FALSE(hello->SubstringEquals(3, 6, *Str(u"lo!")));
  EXPECT_TRUE(std::isnan(hello->CharCodeAt(5)));
  EXPECT_EQ(Str(u"hello", 5)->CharCodeAt(5), 0);
  EXPECT_EQ(hello->IndexOfUnit('l', 1), 1);
  EXPECT_EQ(hello->IndexOfUnit('o'), -1);
  EXPECT_TRUE(hello->AgreesWithAsciiPrefix("hell"));
  EXPECT_FALSE(hello->AgreesWithAsciiPrefix("hello!"));
  EXPECT_EQ(Str(u"aB\u00FFz")->ToUpperCase()->Units(), u"AB\u0178Z");
  EXPECT_EQ(Str(u"aB\u00C9Z")->ToLowerCase()->Units(), u"ab\u00E9z");
}

TEST_F(ScriptStringTest, BuilderRemembersAFailure) {
  Utf16Buf builder;
  builder.Push('a');
  builder.AppendString(*Str(u"bc"));
  EXPECT_EQ(builder.ToString(gc, 8)->Units(), u"abc");
  Memory::FailNthAllocation(1);
  builder.Append(u"lost");
  builder.Push('d');
  EXPECT_EQ(builder.ToString(gc, 8), nullptr);
}

TEST_F(ScriptStringTest, BytesAreCountedCutAndComparedByCharacter) {
  EXPECT_EQ(Text::CharSubstring("a\xC3\xA9 b", 1, 2, 6, false), "\xC3\xA9 ");
  EXPECT_EQ(Text::CharSubstring("abc", -1, -1, 5, false), "abc");
  EXPECT_EQ(Text::CharSubstring("abc", 9, 1, 6, false), "");
  EXPECT_EQ(Text::CharCount("a\xF0", 6, false), 2);

  CodePage::SetSystem(CodePage::kJapanese);
  constexpr std::string_view kMixed = "\x82\xA0z\x82\xA2";
  EXPECT_EQ(Text::CharCount(kMixed, 5, true), 3);
  EXPECT_EQ(Text::CharCount(kMixed, 5, false), 5);
  EXPECT_EQ(Text::CharSubstring(kMixed, 1, 9, 5, true), "z\x82\xA2");
  EXPECT_EQ(Text::CompareChars("\x82\xA0", "\x82\xA2", 5), -2);
  EXPECT_EQ(Text::CompareChars("a", "ab", 5), -'b');
}

}  // namespace
}  // namespace lirra
