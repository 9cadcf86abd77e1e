// These rely on the Liberation and DejaVu fonts, which are among the packages of the project.

#include <gmock/gmock.h>

#include "support/test_player.h"

namespace lirra {
namespace {

// The box of the pixels that are not white, in one frame of a movie that shows one static text.
struct TextInk {
  Rect box = Rect::Empty();
  std::vector<int> columns;  // Those that hold ink.
  uint32_t darkest = 0xFFFFFF;
};

class StaticDeviceTextTest : public ::testing::Test {
 protected:
  // Glyphs of the first form that have no edges, each two ems apart in the text.
  StaticDeviceTextTest() {
    for (auto& [code, glyph] : font.glyphs) glyph.outline = build::Shape();
    font.tag = TagCode::Font;
  }

  TextInk Draw(std::u16string_view characters, const build::Matrix& matrix = {},
               TagCode tag = TagCode::StaticText, bool named = true) {
    build::Movie movie({.width = 300});
    const build::Id id = movie.Define(font);
    if (named) movie.FontDetails(id, font);
    movie.Place(
        1, movie.Define(build::StaticText(matrix, tag)
                            .Add(id, font, characters, {.size = 20, .color = 0x0000FF, .x = 10, .y = 50})));
    TestPlayer player;
    player.Play(movie);
    const Picture picture = player.Capture();
    TextInk ink;
    for (int x = 0; x < picture.width; ++x) {
      bool inked = false;
      for (int y = 0; y < picture.height; ++y) {
        const uint32_t pixel = picture.At(x, y) & 0xFFFFFF;
        if (pixel == 0xFFFFFF) continue;
        inked = true;
        ink.box = Rect::Union(ink.box, {x, x + 1, y, y + 1});
        ink.darkest = std::min(ink.darkest, pixel);
      }
      if (inked) ink.columns.push_back(x);
    }
    return ink;
  }

  build::Font font = build::Font::Blocks("_sans", u"Hl", 2 * build::Font::kEmSize);
};

TEST_F(StaticDeviceTextTest, DrawsInTheNamedSystemFontWhereTheTextPutsEachGlyph) {
  const TextInk ink = Draw(u"lH");
  ASSERT_FALSE(ink.box.IsEmpty());
  EXPECT_EQ(ink.darkest, 0x0000FFu);  // Opaque, in the record's color.
  // The font's own advance of "l" is far shorter than the 40 pixels of the text.
  EXPECT_NEAR(ink.box.xmin, 10, 2);
  EXPECT_GE(ink.box.xmax, 50 + 10);
  EXPECT_EQ(std::count_if(ink.columns.begin(), ink.columns.end(), [](int x) { return x > 15 && x < 50; }), 0);
  // Ink stands on the baseline, as high as capitals of a 20-pixel font.
  EXPECT_NEAR(ink.box.ymax, 50, 1);
  EXPECT_NEAR(ink.box.Height(), 15, 2);
}

TEST_F(StaticDeviceTextTest, StretchesWithTheText) {
  const TextInk plain = Draw(u"H");
  const TextInk wide = Draw(u"H", build::Scaled(3, 1));
  EXPECT_NEAR(wide.box.Height(), plain.box.Height(), 1);
  EXPECT_NEAR(wide.box.Width(), 3 * plain.box.Width(), 3);
  EXPECT_TRUE(Draw(u"H", build::Scaled(0.01, 1)).box.IsEmpty()) << "squeezed to nothing";
}

TEST_F(StaticDeviceTextTest, OtherTextsStayAsTheirGlyphsAre) {
  // With its alpha, or without details that name a font, the text is its glyphs, which are empty.
  EXPECT_TRUE(Draw(u"H", {}, TagCode::StaticTextAlpha).box.IsEmpty());
}

TEST_F(StaticDeviceTextTest, AFontWithoutDetailsNamesNoSystemFont) {
  EXPECT_TRUE(Draw(u"H", {}, TagCode::StaticText, false).box.IsEmpty());
}

}  // namespace
}  // namespace lirra
