#include <gmock/gmock.h>

#include "support/test_player.h"

namespace lirra {
namespace {

// "Abc" over "de", and "fg" as a second text, in glyphs 10 pixels square.
class TextSnapshotTest : public ::testing::Test {
 protected:
  void PlaceTexts(TagCode fontTag = TagCode::Font48) {
    font.tag = fontTag;
    fontId = movie.Define(font);
    if (fontTag == TagCode::Font) movie.FontDetails(fontId, font);
    movie.Place(1, movie.Define(build::StaticText()
                                    .Add(fontId, font, u"Abc", {.size = 10, .color = 0x123456, .y = 10})
                                    .Add(fontId, font, u"de", {.size = 10, .y = 30})));
    movie.Place(2, movie.Define(build::StaticText().Add(fontId, font, u"f\u03A9", {.size = 10, .y = 10})), {.matrix = build::At(50, 50)});
  }

  // The value of each expression, where `s` is a snapshot of the stage. The second frame changes the color
  // of its selection, and the third takes another snapshot.
  std::vector<std::string> Evaluate(std::initializer_list<const char*> expressions) {
    std::string script = "var s = getTextSnapshot();";
    for (const char* expression : expressions) script += std::string("trace(") + expression + ");";
    movie.Script(script).ShowFrame().Script("s.setSelectColor(0x00FFFF);").ShowFrame().Script("t = getTextSnapshot();");
    player.Play(movie);
    return player.traces;
  }

  TestPlayer player;
  build::Movie movie;
  build::Font font = build::Font::Blocks("Blocks", u"Abcdef\u03A9");
  build::Id fontId = 0;
};

using ::testing::ElementsAre;

TEST_F(TextSnapshotTest, ReadsAndSearchesWithRangesClamped) {
  PlaceTexts(TagCode::Font);
  EXPECT_THAT(Evaluate({"s.getCount()", "s.getText(-5, 99) == 'Abcdef\u03A9'", "s.getText(3, 2)", "s.getText(50, 60).charCodeAt(0)",
                        "s.getText(1, 6, true).split('\\n')", "s.getText(1)", "s.findText(0, 'aB', false)", "s.findText(0, 'aB', true)",
                        "s.findText(4, 'ef', true)", "s.findText(5, 'ef', true)"}),
              ElementsAre("7", "true", "d", "937", "bc,de,f", "undefined", "0", "-1", "4", "-1"));
}

TEST_F(TextSnapshotTest, SelectsAcrossTextsAndHighlights) {
  PlaceTexts();
  EXPECT_THAT(Evaluate({"s.setSelected(0, 6, true)", "s.setSelected(1, 4, false)", "s.getSelectedText()",
                        "s.getSelectedText(true).split('\\n')", "s.getSelected(1, 4)", "s.getSelected(1, 5)"}),
              ElementsAre("undefined", "undefined", "Aef", "Ae,f", "false", "true"));
  // Below the baseline only the highlight shows.
  EXPECT_EQ(player.Pixel(5, 11), 0xFFFF00u);
  EXPECT_EQ(player.Pixel(15, 11), 0xFFFFFFu);
  player.RunFrames();
  EXPECT_EQ(player.Pixel(55, 61), 0x00FFFFu);
  player.RunFrames();
  EXPECT_EQ(player.Pixel(55, 61), 0xFFFFFFu);
}

TEST_F(TextSnapshotTest, LocatesGlyphs) {
  PlaceTexts();
  EXPECT_THAT(Evaluate({"s.hitTestTextNearPos(15, 28)", "s.hitTestTextNearPos(65, 55)", "s.hitTestTextNearPos(35, 7.5)",
                        "s.hitTestTextNearPos(35, 7.5, 9)", "s.hitTestTextNearPos(35, 7.5, 10)", "(r = s.getTextRunInfo(1, 5)).length",
                        "[r[0].font, r[0].color & 0xFFFFFF, r[0].height, r[0].indexInRun, r[2].indexInRun, r[0].matrix_a]",
                        "[r[4].matrix_tx, r[4].matrix_ty, r[4].corner0y, r[4].corner2x, r[4].corner2y]"}),
              ElementsAre("4", "6", "-1", "-1", "2", "5", "Blocks,1193046,10,1,0,1", "50,60,62.5,60,52.5"));
}

TEST_F(TextSnapshotTest, AnswersNothingForTextsThatAreGoneOrUnreadable) {
  const build::Font small = build::Font::Blocks("Small", u"A");
  const auto holder = [&](const build::Font& defined) {
    return movie.Define(build::Sprite().Place(1, movie.Define(build::StaticText().Add(movie.Define(defined), font, u"f", {}))));
  };
  movie.Place(1, holder(small), {.name = "broken"}).Place(2, holder(font), {.name = "source"});
  movie.Script("__DuplicateClip('source', 'copy', 16384); gone = copy.getTextSnapshot(); __RemoveClip('copy');");
  EXPECT_THAT(Evaluate({"s.getCount()", "s.getText(0, 5, true)", "s.getTextRunInfo(0, 5).length", "broken.getTextSnapshot().getCount()",
                        "gone.getCount()", "gone.getText(0, 1)"}),
              ElementsAre("0", "", "0", "undefined", "1", ""));
}

}  // namespace
}  // namespace lirra
