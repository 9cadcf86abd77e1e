#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "player/display/display.h"
#include "player/player.h"
#include "render/display_object.h"
#include "render/render_surface.h"
#include "support/field_stage.h"
#include "support/stage_probe.h"

namespace lirra {
namespace {

constexpr uint32_t kPaper = 0xFFFFFF;
constexpr uint32_t kImageBlue = 0x0000FF;

uint32_t CellColor(FieldStage& stage, int column, int row) {
  return stage.Pixel(stage.At(column, row).x + 5, stage.At(column, row).y);
}

TEST(FieldDrawing, DrawsTheVisibleLinesWithSelectionAndBullets) {
  FieldStage stage({.html = true});
  stage.Set("top<br><font color='#FF0000'>a bc</font><li>d</li>e<br>hidden");
  stage.Field().SetScrollLine(1);
  stage.Field().SetSelection(5, 7, true);
  EXPECT_EQ(CellColor(stage, 0, 0), 0xFF0000u);
  EXPECT_EQ(CellColor(stage, 1, 0), 0u);
  EXPECT_EQ(CellColor(stage, 2, 0), kPaper);
  EXPECT_EQ(stage.Pixel(27, 20), 0u) << "the highlight below the white glyph";
  EXPECT_EQ(CellColor(stage, 3, 0), 0xFF0000u);
  EXPECT_EQ(CellColor(stage, 0, 1), kPaper);
  EXPECT_EQ(CellColor(stage, 2, 1), 0u) << "the bullet";
  EXPECT_EQ(CellColor(stage, 0, 3), kPaper);
}

TEST(FieldDrawing, MasksPasswordsAndClipsLongLines) {
  FieldStage stage({.wrap = false, .field = [](build::EditText& field) { field.isPassword = true; }});
  stage.Set("a \tdefghijklmnop");
  EXPECT_EQ(CellColor(stage, 1, 0), 0u);
  EXPECT_EQ(CellColor(stage, 2, 0), 0u);
  EXPECT_EQ(stage.Pixel(101, 10), 0u);
  EXPECT_EQ(stage.Pixel(103, 10), kPaper);
}

TEST(FieldDrawing, ClipsAFirstLineThatIsTallerThanTheField) {
  FieldStage stage({.rows = 1, .html = true});
  stage.Set("<font size='60'>A</font>");
  EXPECT_EQ(stage.Pixel(5, 21), 0u);
  EXPECT_EQ(stage.Pixel(5, 23), kPaper);
  EXPECT_EQ(stage.Pixel(5, 35), kPaper);
}

TEST(FieldDrawing, ShowsTheCaretOnlyWhereOneCanType) {
  for (const bool readOnly : {false, true}) {
    FieldStage stage({.field = [=](build::EditText& field) { field.isReadOnly = readOnly; }});
    stage.Set("     ");
    stage.Click(stage.At(3));
    stage.focus.caretVisible = true;
    EXPECT_EQ(stage.Pixel(32, 10) == kPaper && stage.Pixel(31, 10) == kPaper, readOnly);
  }
}

TEST(FieldDrawing, SystemFontsStandInTheSamePlaceInsideABlendLayer) {
  const auto inkBounds = [](BlendMode mode) {
    FieldStage stage({.field = [](build::EditText& field) { field.embedsFonts = false; }});
    stage.Object().matrix.tx = 600;
    stage.Object().matrix.ty = 400;
    stage.Object().SetBlendMode(mode);
    stage.Set("HIH");
    const Picture picture = stage.Capture();
    Rect ink = Rect::Empty();
    for (int i = 0; i < picture.width * picture.height; ++i) {
      if ((picture.pixels[i] & 0xFF) < 0x80) ink.AddPoint({i % picture.width, i / picture.width});
    }
    return ink;
  };
  const Rect direct = inkBounds(BlendMode::Normal);
  EXPECT_TRUE(Rect({32, 80, 22, 46}).ContainsRect(direct));
  EXPECT_TRUE(Rect::NearEquals(inkBounds(BlendMode::Multiply), direct, 1));
}

// A field that changes by itself repaints only the rows where its drawing changed.
TEST(FieldDrawing, EachEditShowsWhatDrawingEverythingAnewGives) {
  FieldStage stage({.columns = 18,
                    .rows = 6,
                    .font = [](build::Font& font) { font = build::Font::Installed("Liberation Sans"); },
                    .field = [](build::EditText& field) { field.hasBorder = true; }});
  stage.Set("The quick brown fox jumps over the lazy dog and on\r\rto the next one\rlast");
  stage.Focus();
  stage.focus.caretVisible = true;
  TextField& field = stage.Field();
  const auto changed = [&field](const std::function<void()>& change) {
    return [&field, change] {
      change();
      field.MarkChanged();
    };
  };
  const auto recolor = [&field](TextRange range, Rgba8 color, int32_t size) {
    field.RestyleRange(range, [=](TextFormat& format, ParagraphFormat&) {
      format.color = color;
      format.size = size;
    });
  };
  const std::vector<std::pair<std::string, std::function<void()>>> edits = {
      {"insert", [&] { stage.Type("xy"); }},
      {"delete", [&] { stage.Press(SpecialKey::Backspace); }},
      {"newline", [&] { stage.Press(SpecialKey::Enter); }},
      {"rewrap", [&] { stage.Type("wwwwwwwwwwww"); }},
      {"caret", [&] { stage.Press(SpecialKey::Left); }},
      {"caret hidden", changed([&] { stage.focus.caretVisible = false; })},
      {"select", changed([&] { field.SetSelection(2, 30); })},
      {"scroll", changed([&] { field.SetScrollLine(1); })},
      {"color", changed([&] {
         recolor({40, 45}, {200, 0, 0, 255}, 400);
       })},
      {"size", changed([&] {
         recolor({50, 52}, {0, 0, 0, 128}, 700);
       })},
      {"wrap off", changed([&] { field.options.wordWrap = false; })},
      {"tinted", changed([&] {
         stage.Object().SetColorTransform({.red = {128, 60}});
       })},
      {"moved", changed([&] { stage.Object().matrix.tx += 30; })},
  };
  const int32_t fieldHeight = stage.Object().lastBounds.Height();
  for (const auto& [name, edit] : edits) {
    stage.RepaintDirtyRects();
    if (name == "delete") field.SetSelection(6, 6);
    edit();
    stage.display->RebuildIfNeeded();
    if (name == "delete") {
      EXPECT_LT(stage.display->surface->dirtyUnion.Height(), fieldHeight / 2);
    }
    EXPECT_TRUE(EqualsFullRepaint(stage)) << name;
  }
}

FieldSetup WithImageSymbol(int version = 8) {
  return {.version = version, .columns = 15, .rows = 4, .html = true, .movie = [](build::Movie& movie) {
            const build::Id box = movie.Define(build::Shape::Rectangle({0, 0, 30, 20}, kImageBlue));
            movie.Export("box", movie.Define(build::Sprite().Place(1, box)));
          }};
}

int ChildCount(const DisplayObject& object) {
  int count = 0;
  for (const DisplayObject* child = object.FirstChild(); child; child = child->NextSibling()) ++count;
  return count;
}

TEST(InlineImages, TextFlowsAroundASymbol) {
  for (const int version : {7, 8}) {
    FieldStage stage(WithImageSymbol(version));
    stage.Set("<img src='box' width='50' height='20' align='right'>aaa bbb ccc ddd eee fff ggg hh");
    EXPECT_EQ(stage.Lines(), " aaa bbb |ccc ddd |eee fff ggg hh");
    EXPECT_EQ(stage.Pixel(93, 10), kImageBlue);
    EXPECT_EQ(stage.Pixel(143, 10), kPaper);

    stage.Set("a<br><img src='box'>b<br>c<br>d");
    EXPECT_EQ(ChildCount(stage.Object()), 2);
    EXPECT_EQ(stage.X(0, 0), 0);
    EXPECT_EQ(stage.X(2, 0), (30 + 16) * 20);
    EXPECT_EQ(stage.X(3, 0), 0);
    EXPECT_EQ(stage.Pixel(20, 40), kImageBlue);
  }
}

TEST(InlineImages, AnImageStaysWithItsPlaceholder) {
  FieldStage stage(WithImageSymbol());
  TextField& field = stage.Field();
  stage.Set("ab<a href='u'><img src='box' id='i'></a>c");
  field.InsertText("x\n", TextSource::Program);
  field.DeleteRange({2, 4});
  ASSERT_EQ(ChildCount(stage.Object()), 2);
  EXPECT_EQ(field.LinkAtPoint({20, 40}).value_or(TextLink()).url, "u");
  EXPECT_NE(field.GetText().find(R"(<A HREF="u" TARGET=""><IMG SRC="box" ID="i"> </A>)"), std::string::npos);
  field.DeleteRange({2, 3});
  EXPECT_EQ(ChildCount(stage.Object()), 0);
  EXPECT_EQ(stage.X(1, 0), 0);
}

TEST(InlineImages, ALoadedPictureBringsItsSizeOrTakesTheGivenOne) {
  const struct {
    double pictureSize;
    std::string attributes;
    int width;
  } cases[] = {{40, "", 40}, {40, "width='60' height='30'", 60}, {0, "width='60' height='30'", 60}};
  for (const auto& [pictureSize, attributes, width] : cases) {
    FieldStage stage(WithImageSymbol());
    build::Movie picture({.width = pictureSize, .height = pictureSize});
    picture.Place(1, picture.Define(build::Shape::Rectangle({0, 0, 60, 60}, kImageBlue)),
                  {.matrix = build::Matrix()});
    stage.WriteFile("picture.lrm", picture);
    stage.Set("<img src='picture.lrm' " + attributes + "><br>a");
    stage.RunFrames(5);
    EXPECT_EQ(stage.X(1, 0), (width + 16) * 20);
    EXPECT_EQ(stage.Pixel(66, 10), kImageBlue);
    EXPECT_EQ(stage.Pixel(96, 10) == kImageBlue, pictureSize == 40 && width == 60);
    EXPECT_EQ(stage.Pixel(7, 10), kPaper);
  }
}

// Centred, the line starts half a pixel in. A font of whole-pixel advances starts it on a pixel of the field
// from version 7, which the field's scale then keeps apart from the device's pixels.
TEST(FieldDrawing, WholePixelFontsStartOnAPixelFromVersion7) {
  for (const int version : {6, 7}) {
    FieldStage stage({.version = version,
                      .font =
                          [](build::Font& font) {
                            font.isSmallText = true;
                            font.glyphs[u'A'].advance = 563;  // 219.9 twips, so the line takes 220.
                          },
                      .field =
                          [](build::EditText& field) {
                            field.layout = build::EditText::Layout{.align = build::EditText::Align::Center};
                          }});
    stage.Object().matrix = Matrix::ScaleFixed(2 * Fixed::kOne, 2 * Fixed::kOne);
    stage.Object().Invalidate();
    stage.Set("A");
    ASSERT_EQ(stage.Field().Layout().CharX({0, 0}), 930) << version;
    const int start = version == 6 ? 93 : 94;
    EXPECT_EQ(stage.Pixel(start - 1, 20), kPaper) << version;
    EXPECT_EQ(stage.Pixel(start, 20), 0u) << version;
    EXPECT_EQ(stage.Pixel(start + 19, 20), 0u) << version;
    EXPECT_EQ(stage.Pixel(start + 20, 20), kPaper) << version;
  }
}

}  // namespace
}  // namespace lirra
