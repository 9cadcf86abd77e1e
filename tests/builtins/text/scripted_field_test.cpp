// What scripts measure and hear of a field whose glyphs are blocks of 10 by 20 pixels.
#include <gtest/gtest.h>

#include <string>

#include "support/field_stage.h"

namespace lirra {
namespace {

FieldSetup WithScript(const std::string& script, int version = 8) {
  return {.version = version, .html = true, .movie = [script](build::Movie& movie) {
            movie.Script(script + "stop();");
          }};
}

std::string FieldTrace(const std::string& script, int version = 8) {
  FieldStage stage(WithScript(script, version));
  return stage.TakeTrace();
}

TEST(ScriptedField, MeasuresAndScrolls) {
  EXPECT_EQ(FieldTrace(R"(
      function show() { trace([f.scroll, f.bottomScroll, f.maxscroll, f.textWidth, f.textHeight]); }
      f.text = "aaaaaaaa bbbbbbbb cccccccc dddddddd eeeeeeee";
      f.scroll = 99;
      trace([f.scroll, f.bottomScroll, f.maxscroll, f.textHeight]);
      f.wordWrap = false;
      f.type = "dynamic";
      f.scroll = 0;
      show();
      f.hscroll = 99999;
      trace([f.hscroll, f.maxhscroll]);
      f.setTextFormat(new TextFormat(null, 10));
      f._xscale = 300;
      show();
      f.removeTextField();
      trace(f);)"),
            "3,5,3,100\n1,1,1,440,20\n6800,6800\n1,1,1,220,10\n_level0.f\n");
}

TEST(ScriptedField, TextExtentWrapsAndLeavesTheStageAsItWas) {
  const std::string script = R"(
      function show(e) { trace([e.width, e.height, e.textFieldWidth, e.textFieldHeight, e.ascent, e.descent]); }
      createEmptyMovieClip("keeper", 0x100000);
      var format = new TextFormat("Blocks", 20);
      show(format.getTextExtent("abc"));
      trace([format.getTextExtent("aaaa bbbb", 60).height, format.getTextExtent("a", 60).textFieldWidth]);
      show(format.getTextExtent(null));
      format.size = 5;
      trace(format.getTextExtent("a").width);
      trace([keeper, typeof tempMetrics]);)";
  const std::string common = "30,20,34,24,15,5\n40,60\n0,0,0,0,0,0\n";
  EXPECT_EQ(FieldTrace(script, 7), common + "2\n_level0.keeper,undefined\n");
  EXPECT_EQ(FieldTrace(script, 8), common + "2.5\n_level0.keeper,undefined\n");
}

TEST(ScriptedField, TextExtentInADeviceFontIsInPixels) {
  for (const int version : {6, 7, 8}) {
    // A glyph of the fixed-width face is three fifths of its size wide. Version 6 scales in fixed
    // point, which leaves the font a pixel short.
    EXPECT_EQ(FieldTrace(R"(var e = new TextFormat("_typewriter", 20).getTextExtent("abcde");
                            trace([e.width, e.height >= 20 && e.height < 26, typeof e.ascent]);)",
                         version),
              version == 6 ? "55,true,undefined\n" : "60,true,number\n")
        << version;
  }
}

TEST(ScriptedField, ACreatedFieldIsDrawn) {
  FieldStage stage(WithScript(R"(
      createTextField("g", 1, 100, 100, 50, 30);
      g.background = g.embedFonts = true;
      g.backgroundColor = 0x0000FF;
      g.setNewTextFormat(new TextFormat("Blocks", 20, 0xFF0000));
      g.text = "a";
      onMouseDown = function () { g.textColor = 0x00FF00; };)"));
  EXPECT_EQ(stage.Pixel(106, 110), 0xFF0000u);
  EXPECT_EQ(stage.Pixel(140, 110), 0x0000FFu);
  stage.Click({190, 190});
  EXPECT_EQ(stage.Pixel(106, 110), 0x00FF00u);
}

TEST(ScriptedField, ALinkTakesItsHoverAndActiveStylesAndLosesThem) {
  FieldStage stage(WithScript(R"(
      var sheet = new TextField.StyleSheet();
      sheet.parseCSS("A:link {color: #0000ff} A:hover {color: #00ff00} A:active {color: #ff0000}");
      f.styleSheet = sheet;
      f.text = "x<a href='http://links.invalid/'>yy</a>x";)"));
  const auto colorOf = [&](int column) { return stage.Pixel(stage.At(column).x + 4, stage.At(column).y); };
  EXPECT_EQ(colorOf(2), 0x0000FFu);
  stage.MoveMouse(stage.At(1).x + 4, stage.At(1).y);
  EXPECT_EQ(colorOf(2), 0x00FF00u);
  EXPECT_EQ(colorOf(3), 0x000000u);
  stage.PressMouse();
  EXPECT_EQ(colorOf(2), 0xFF0000u);
  stage.MoveMouse(190, 190);
  stage.ReleaseMouse();
  stage.Field().SetSelection(0, 0);
  stage.Field().MarkChanged();
  EXPECT_EQ(colorOf(2), 0x0000FFu);
}

TEST(ScriptedField, ListenersHearOfTypingAndOncePerFrameOfScrolling) {
  FieldStage stage(WithScript(R"(
      f.html = false;
      f.variable = "v";
      f.onChanged = function (field) { trace("changed " + field + " " + v); };
      f.addListener({onScroller: function () { trace("scroll " + f.scroll); }});
      Selection.setFocus("f");
      onMouseDown = function () { f.text = "a\rb\rc\rd\re"; f.scroll = 2; f.scroll = 3; };)"));
  stage.RunFrames(1);
  stage.TakeTrace();
  stage.TypeText(u"x");
  stage.RunFrames(1);
  EXPECT_EQ(stage.TakeTrace(), "changed _level0.f x\n");
  stage.Click({190, 190});
  stage.RunFrames(1);
  EXPECT_EQ(stage.TakeTrace(), "scroll 3\n");
}

TEST(ScriptedField, ALoadedImageNarrowsTheLinesAndIsReportedAsAChange) {
  const TestHome home;
  build::Movie picture({.width = 50, .height = 100});
  picture.Place(1, picture.Define(build::Shape::Rectangle({0, 0, 50, 100}, 0xFF0000)));
  home.WriteFile("picture.lrm", picture);
  FieldStage stage(WithScript(R"(
      f.onChanged = function () { trace("changed"); };
      f.htmlText = "<img src='picture.lrm'>aa bb cc";)"));
  const int before = stage.Field().Storage().LineCount();
  stage.RunFrames(4);
  EXPECT_EQ(stage.TakeTrace(), "changed\n");
  EXPECT_GT(stage.Field().Storage().LineCount(), before);
  EXPECT_EQ(stage.Pixel(30, 30), 0xFF0000u);
}

}  // namespace
}  // namespace lirra
