#include "text/device_text.h"

#include <gtest/gtest.h>

#include "player/movie/movie.h"
#include "render/display_object.h"
#include "support/test_player.h"
#include "text/text_field.h"

namespace lirra {
namespace {

// At 1024 twips, a font unit is a twip.
constexpr int32_t kUnitSize = 1024;

build::Font MeasuredFont() {
  build::Font font = build::Font::Blocks("Measured", u"ABC", 501);
  font.glyphs[u'B'].advance = 21;
  font.kerning[{u'A', u'B'}] = -100;
  return font;
}

class DeviceTextOfField {
 public:
  DeviceTextOfField(const build::Font& font, int version, bool embedded = true) {
    build::Movie movie({.version = version});
    build::EditText field;
    field.font = movie.Define(font);
    field.embedsFonts = embedded;
    movie.Place(1, movie.Define(field));
    player_.Play(movie);
    text_ = &player_.rootMovie->displayObject->FirstChild()->EditText()->GetDeviceText();
    format.SetFontName(font.name);
    format.size = kUnitSize;
  }

  double Width(std::u16string_view codes, char16_t following = 0) {
    std::vector<TextChar> run;
    for (const char16_t code : codes) run.push_back({code});
    const DeviceText::Scope scope(*text_);
    text_->SelectFormat(format);
    return text_->MeasureRun(run, following);
  }

  TextFormat format;

 private:
  TestPlayer player_;
  DeviceText* text_;
};

TEST(DeviceText, EmbeddedWidthsFollowTheRulesOfEachVersion) {
  struct Case {
    int version;
    bool smallText;
    TagCode tag;
    double width;
  };
  // Whole pixels count from version 7, and kerning and letter spacing from 8. The font lacks the "x".
  const Case cases[] = {{6, true, TagCode::Font48, 501 + 21},  {7, false, TagCode::Font48, 501 + 21},
                        {7, true, TagCode::Font48, 520 + 40},  {8, false, TagCode::Font48, 431 + 51},
                        {8, false, TagCode::Font75, 431 + 51}, {8, true, TagCode::Font48, 440 + 60}};
  for (const Case& c : cases) {
    build::Font font = MeasuredFont();
    font.isSmallText = c.smallText;
    font.tag = c.tag;
    DeviceTextOfField text(font, c.version);
    text.format.style.kerning = true;
    text.format.letterSpacing = 30;
    EXPECT_EQ(text.Width(u"ABx"), c.width) << c.version << " " << c.smallText;
  }
}

TEST(DeviceText, TheLastCharacterKernsWithTheOneThatFollowsTheRun) {
  DeviceTextOfField text(MeasuredFont(), 8);
  EXPECT_EQ(text.Width(u"A", u'B'), 501);
  text.format.style.kerning = true;
  EXPECT_EQ(text.Width(u"A", u'B'), 401);
  EXPECT_EQ(text.Width(u"A"), 501);
}

TEST(DeviceText, AFontWithoutLayoutMeasuresNothing) {
  build::Font font = MeasuredFont();
  font.hasLayout = false;
  EXPECT_EQ(DeviceTextOfField(font, 8).Width(u"ABC"), 0);
}

TEST(DeviceText, OldContentIsMeasuredInItsCodePage) {
  DeviceTextOfField oldText(MeasuredFont(), 5, false);
  DeviceTextOfField newText(MeasuredFont(), 6, false);
  EXPECT_GT(newText.Width(u"\u2122"), newText.Width(u"\u2019"));
  EXPECT_EQ(oldText.Width(u"\x99"), newText.Width(u"\u2122"));
  EXPECT_EQ(oldText.Width(u"\x92"), newText.Width(u"\u2019"));
}

}  // namespace
}  // namespace lirra
