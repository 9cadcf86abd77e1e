#include <gtest/gtest.h>

#include <random>

#include "support/field_stage.h"
#include "text/layout/line_break.h"

namespace lirra {
namespace {

TEST(FieldLayout, WrapsByTheRulesOfEachVersion) {
  const struct {
    int version;
    std::string text;
    std::string lines;
  } cases[] = {
      {8, "one two three four five", "one two |three four |five"},
      {6, "one two three fourth", "one two |three |fourth"},
      {8, "1234567890 x", "1234567890 |x"},
      {8, "abcd efghi   x", "abcd efghi   |x"},
      {7, "abcd efghi   x", "abcd efghi |  x"},
      {8, "abcdef-ghijk", "abcdef-|ghijk"},
      {8, "abcd efghi-jk", "abcd |efghi-jk"},
      {7, "abcd efghi-jk", "abcd efghi|-jk"},
      {5, "abcd efghi-jk", "abcd |efghi-jk"},
      {8, "abcdefghijklmnopqrstuvw", "abcdefghij|klmnopqrst|uvw"},
      {7, "abcdefghijklmnopqrstuvw", "abcdefghij|klmnopqrst|uvw"},
      {8, "a\r\rb\n", "a\n|\n|b\n|"},
      {8, "漢漢漢漢漢漢漢漢漢漢。漢", "漢漢漢漢漢漢漢漢漢|漢。漢"},
      {7, "漢漢漢漢漢漢漢漢漢「漢", "漢漢漢漢漢漢漢漢漢|「漢"},
  };
  for (const auto& [version, text, lines] : cases) {
    FieldStage stage({.version = version});
    stage.Set(text);
    EXPECT_EQ(stage.Lines(), lines) << "version " << version;
  }
}

TEST(FieldLayout, AFieldNarrowerThanACharacterBreaksOnlyFromVersion8) {
  for (const int version : {7, 8}) {
    FieldStage stage({.version = version, .field = [](build::EditText& field) {
                        field.bounds = {0, 0, 8, 60};
                      }});
    stage.Set("abc");
    EXPECT_EQ(stage.Lines(), version == 8 ? "a|b|c" : "abc");
  }
}

// Fitted glyphs are not measured one by one: a line that is too long scales its estimate down. Here the
// first ten characters pass the limit by a tenth of a twip, so that the estimate must fall although the
// line's width, cut to a whole twip, is the limit itself.
TEST(FieldLayout, TheAdvancedRendererScalesALongLineDown) {
  const auto narrow = [](build::Font& font) { font.glyphs[u'a'].advance = 511; };
  FieldStage stage({.html = true, .font = narrow, .rendering = build::TextRendering{}});
  ASSERT_TRUE(stage.Field().AdvancedRunFor(TextAlign::Left));
  stage.Set("<font letterspacing='0.05'>aaaa</font>" + std::string(27, 'a'));
  EXPECT_EQ(stage.Lines(), "aaaaaaaaa|aaaaaaaaaa|aaaaaaaaaa|aa");
}

TEST(LineBreak, KeepsSignsWithTheirNumbersAndFollowsTheLanguage) {
  EXPECT_FALSE(LineBreak::Allowed(u'\uFFE5', u'1'));
  EXPECT_TRUE(LineBreak::Allowed(u'\uFFE5', u'x'));
  EXPECT_FALSE(LineBreak::Allowed(u'1', u'\uFF05'));
  EXPECT_FALSE(LineBreak::AllowedForLanguage(u'\u6F22', u'\u6F22', 0));
  EXPECT_TRUE(LineBreak::AllowedDbcs(0x8ABF, 0x8ABF, true));
  EXPECT_FALSE(LineBreak::AllowedDbcs(0x8ABF, 0x8ABF, false));
  EXPECT_FALSE(LineBreak::AllowedDbcs(0x8ABF, 0x8142, true));
}

// Edits keep the lines that they do not touch, which must be just those that a fresh layout would keep.
TEST(FieldLayout, EditsLeaveTheLinesOfAFreshLayout) {
  for (const int version : {6, 7, 8}) {
    FieldStage stage({.version = version, .columns = 18, .field = [](build::EditText& field) {
                        field.layout = {{.indent = 30}};
                      }});
    TextField& field = stage.Field();
    std::mt19937 random(version);
    std::string expected;
    for (int step = 0; step < 400; ++step) {
      const size_t begin = expected.find_last_of(" \n", random() % (expected.size() + 1)) + 1;
      const size_t end =
          random() % 4
              ? begin
              : std::min(expected.find_first_of(" \n", begin + random() % 12), expected.size() - 1) + 1;
      const std::string word = std::string(1 + random() % 6, 'a' + step % 26) + (random() % 9 ? " " : "\n");
      field.SetSelection(begin, end);
      field.InsertText(word, TextSource::Program);
      expected.replace(begin, end - begin, word);
      ASSERT_EQ(stage.PlainText(), expected);
      if (version < 7 || step % 5 != 0) continue;
      const std::string edited = stage.Lines();
      field.RelayoutAll();
      ASSERT_EQ(edited, stage.Lines()) << "version " << version << ", step " << step;
    }
  }
}

// The range empties the line that it begins on, and what is left of its last line runs on into the next one.
TEST(FieldLayout, WhatADeletionLeavesOfAParagraphFlowsOn) {
  for (const int version : {6, 7, 8}) {
    FieldStage stage({.version = version, .columns = 12});
    stage.Set("x\nab\none two three four");
    ASSERT_EQ(stage.Lines(), "x\n|ab\n|one two |three four");
    stage.Field().DeleteRange({2, 9});
    EXPECT_EQ(stage.Lines(), "x\n|two three |four") << "version " << version;
  }
}

TEST(FieldLayout, PlacesCharactersByAlignmentMarginsAndTabs) {
  const struct {
    int version;
    std::string html;
    LinePosition position;
    int x;
  } cases[] = {
      {8, "<p align='right'>ab  </p>", {0, 0}, 1599},
      {7, "<p align='right'>ab  </p>", {0, 0}, 1199},
      {8, "<p align='center'>ab</p>", {0, 1}, 1000},
      {8, "<p align='middle'>ab</p>", {0, 0}, 0},
      {8, "<p align='justify'>a b c longword x</p>", {0, 2}, 900},
      {8, "<p align='justify'>a b c longword x</p>", {0, 5}, 2000},
      {8, "<p align='justify'>a b c lastly x</p>", {1, 7}, 1400},
      {7, "<p align='justify'>a b c longword x</p>", {0, 2}, 400},
      {8, "<textformat leftmargin='10' indent='20'>aaaa bbbb</textformat>", {0, 0}, 600},
      {8, "<textformat leftmargin='10' indent='20'>aaaa bbbb</textformat>", {1, 0}, 200},
      {8, "<textformat indent='-20'>a</textformat>", {0, 0}, 0},
      {7, "<textformat indent='-20'>a</textformat>", {0, 0}, -400},
      {8, "<li>a</li>", {0, 0}, 720},
      {8, "a<tab>b", {0, 2}, 760},
      {8, "<textformat tabstops='5,30'>a<tab>b<tab>c</textformat>", {0, 4}, 800},
      {8, "<font letterspacing='2'>ab</font>", {0, 2}, 480},
      {8, "<font kerning='1'>AV</font>", {0, 1}, 150},
      {7, "<font kerning='1'>AV</font>", {0, 1}, 200},
  };
  for (const auto& [version, html, position, x] : cases) {
    FieldStage stage({.version = version, .html = true, .font = [](build::Font& font) {
                        font.kerning[{u'A', u'V'}] = -128;
                      }});
    stage.Set(html);
    EXPECT_EQ(stage.X(position.line, position.offset), x) << html << " in version " << version;
  }
}

TEST(FieldLayout, MeasuresTheWholeText) {
  for (const int version : {6, 7, 8}) {
    FieldStage stage({.version = version, .wrap = false, .field = [](build::EditText& field) {
                        field.layout = {{.leftMargin = 5, .leading = 2}};
                      }});
    stage.Set("a\nabcdefghijkl\nc\nd\n");
    TextLayout& layout = stage.Field().Layout();
    EXPECT_EQ(layout.MaxLineWidth(), version < 7 ? 2500 : 2400);
    EXPECT_EQ(layout.TextHeight(), version < 8 ? 2200 : 2160);
    EXPECT_EQ(layout.MaxScrollLine(), 3);
    EXPECT_EQ(layout.VisibleLineCount(0), 2);
    EXPECT_EQ(layout.MaxHScroll(), 1000);
    // Without a caret there is no need for the empty last line, nor for room to type.
    stage.Field().options.readOnly = true;
    EXPECT_EQ(layout.MaxScrollLine(), 2);
    EXPECT_EQ(layout.MaxHScroll(), 500);
  }
}

TEST(FieldLayout, FitsItsBoxToTheText) {
  const std::pair<AutoSize, Rect> cases[] = {{AutoSize::Left, {0, 680, 0, 880}},
                                             {AutoSize::Center, {700, 1380, 0, 880}},
                                             {AutoSize::Right, {1400, 2080, 0, 880}}};
  for (const auto& [kind, box] : cases) {
    FieldStage stage({.wrap = false, .field = [](build::EditText& field) { field.isReadOnly = true; }});
    stage.Set("abc\nd");
    stage.Field().SetAutoSize(kind);
    EXPECT_EQ(stage.Field().UpdateAutoSize(), box);
    EXPECT_EQ(stage.Field().UpdateAutoSize(), box);
  }
}

TEST(FieldLayout, FollowsTheBoxAndTheWrapOption) {
  FieldStage stage;
  TextField& field = stage.Field();
  stage.Set("one two three");
  field.SetFieldBounds({0, 1080, 0, 1000});
  field.UpdateTransform();
  EXPECT_EQ(stage.Lines(), "one |two |three");
  field.options.wordWrap = false;
  field.UpdateTransform();
  EXPECT_EQ(stage.Lines(), "one two three");
}

TEST(TextStorage, GivesUnusedFormatIndexesOutAgainWhenAllAreTaken) {
  TextStorage storage;
  TextFormat format;
  std::vector<TextChar> chars;
  for (format.size = 0; format.size < 65536; ++format.size)
    chars.push_back({u'x', *storage.Intern(format), 0});
  storage.Insert({}, chars);
  EXPECT_FALSE(storage.Intern(format));
  storage.Remove({7, 8});
  EXPECT_EQ(storage.Intern(format), 7);
  EXPECT_EQ(storage.Formats()[storage.Find(7)->format].size, 8);
}

}  // namespace
}  // namespace lirra
