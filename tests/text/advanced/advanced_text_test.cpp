#include <gtest/gtest.h>

#include "player/settings/platform_settings.h"
#include "support/test_player.h"
#include "text/advanced/text_render_state.h"

namespace lirra {
namespace {

struct AdvancedScene {
  build::Movie Build() const {
    build::Movie movie;
    const build::Font font = build::Font::Installed("DejaVu Sans", u"Hago");
    const build::Id fontId = movie.Define(font);
    movie.GlyphZones(fontId, font);
    build::EditText field;
    field.bounds = {5, 20, 100, 70};
    field.font = fontId;
    field.size = size;
    field.text = "Hago";
    field.embedsFonts = true;
    const build::Id text =
        inField ? movie.Define(field)
                : movie.Define(build::StaticText(textMatrix).Add(fontId, font, u"Hago", {size, {}, 5, 50}));
    movie.RenderText(text, rendering).Place(1, text, {.matrix = matrix}).Script(script);
    return movie;
  }

  build::TextRendering rendering{};
  double size = 14;
  bool inField = false;
  build::Matrix matrix{};
  build::Matrix textMatrix{};
  std::string script{};
};

struct TextInk {
  explicit TextInk(const AdvancedScene& scene, bool subPixel = false) {
    TestPlayer player;
    player.settings.subPixelText = subPixel;
    player.Play(scene.Build());
    const Picture picture = player.Capture();
    for (int y = 0; y < picture.height; ++y) {
      for (int x = 0; x < picture.width; ++x) {
        const int darkness = 255 - GreenOf(picture.At(x, y));
        amount += darkness / 255.0;
        grays += darkness > 40 && darkness < 215;
        fringes += RedOf(picture.At(x, y)) != BlueOf(picture.At(x, y));
        if (darkness > 80) box.AddPoint({x, y});
      }
    }
    usedFields = player.settings.TextState().Fields().Count() > 0;
  }

  double amount = 0;
  int grays = 0;
  int fringes = 0;
  Rect box = Rect::Empty();
  bool usedFields = false;
};

TEST(AdvancedText, CoversWhatTheOutlinesCover) {
  const build::Matrix turned{.a = 0.8, .b = 0.6, .c = -0.6, .d = 0.8, .tx = 40};
  const AdvancedScene scenes[] = {{},
                                  {.size = 32},
                                  {.matrix = turned},
                                  {.textMatrix = build::At(30, 30)},
                                  {.inField = true},
                                  {.size = 32, .inField = true},
                                  {.inField = true, .matrix = turned}};
  for (AdvancedScene scene : scenes) {
    SCOPED_TRACE(testing::Message() << scene.size << " " << scene.inField << " " << scene.matrix.a);
    const TextInk images(scene);
    scene.rendering.isAdvanced = false;
    const TextInk outlines(scene);
    EXPECT_TRUE(images.usedFields && !outlines.usedFields);
    EXPECT_NEAR(images.amount / outlines.amount, 1, 0.2);
    EXPECT_TRUE(Rect::NearEquals(images.box, outlines.box, 2));
  }
}

TEST(AdvancedText, MirroredTextIsLeftToTheOutlines) {
  for (const bool inField : {false, true}) {
    for (const build::Matrix& mirror : {build::Scaled(-1, 1, 100, 0), build::Scaled(1, -1, 0, 100)}) {
      EXPECT_EQ(TextInk({.inField = inField, .matrix = mirror}).box,
                TextInk({.rendering = {false}, .inField = inField, .matrix = mirror}).box);
    }
  }
}

TEST(AdvancedText, SettingsChangeWeightAndEdges) {
  const TextInk plain({});
  EXPECT_GT(TextInk({.rendering = {.thickness = 200}}).amount, plain.amount * 1.2);
  EXPECT_LT(TextInk({.rendering = {.sharpness = 400}}).grays, plain.grays * 0.7);
  EXPECT_LT(TextInk({.rendering = {.gridFit = 1}}).grays, plain.grays);
  EXPECT_EQ(plain.fringes, 0);
  EXPECT_GT(TextInk({}, true).fringes, 0);
}

TEST(AdvancedText, AScriptsTableReplacesTheBuiltInOne) {
  const auto inkWith = [](const std::string& arguments) {
    return TextInk({.script = "lirra.text.TextRenderer.setAdvancedAntialiasingTable(" + arguments +
                              ", [5, {fontSize: 14, insideCutoff: -0.3, outsideCutoff: -1}]);"})
        .amount;
  };
  const double plain = TextInk({}).amount;
  EXPECT_GT(inkWith("'DejaVu Sans', 'normal', 'dark'"), plain * 1.5);
  EXPECT_EQ(inkWith("'DejaVu Sans', 'bold', 'dark'"), plain);
  EXPECT_EQ(inkWith("'DejaVu Sans', 'normal', 0"), plain);
}

TEST(AdvancedText, ASecondDrawingComesFromTheCachesUntilTheDetailChanges) {
  build::Movie movie = AdvancedScene{.script = "R = lirra.text.TextRenderer;"}.Build();
  movie.ShowFrame().Move(1, {.matrix = build::At(7, 3)}).Script("R.maxLevel = 5; trace(R.maxLevel);");
  movie.ShowFrame().Script("R.maxLevel = 7.9; trace(R.maxLevel);");
  TestPlayer player;
  player.Play(movie);
  const TextRenderState& state = player.settings.TextState();
  for (const uint64_t built : {4, 4, 8}) {
    player.Capture();
    EXPECT_EQ(state.Fields().Insertions(), built);
    EXPECT_EQ(state.Images().Insertions(), built);
    player.RunFrames(1);
  }
  EXPECT_EQ(player.TakeTrace(), "4\n7\n");
}

TEST(AdvancedText, FontsWithTheSameShapesUnderOtherCodesKeepTheirOwnGlyphs) {
  build::Font first = build::Font::Blocks("First", u"BC");
  first.glyphs[u'C'].outline = build::Shape::Rectangle({0, -100, 1024, 0}, 0);
  build::Font second = first;
  second.glyphs = {{u'A', first.glyphs[u'B']}, {u'B', first.glyphs[u'C']}};
  build::Movie movie;
  const build::Id text = movie.Define(build::StaticText()
                                          .Add(movie.Define(first), first, u"B", {20, {}, 0, 50})
                                          .Add(movie.Define(second), second, u"B", {20, {}, 50, 50}));
  movie.RenderText(text, {}).Place(1, text);
  TestPlayer player;
  player.Play(movie);
  EXPECT_LT(player.Pixel(10, 42), 0x101010u);
  EXPECT_EQ(player.Pixel(60, 42), 0xFFFFFFu);
}

TEST(AdvancedText, AGlyphStretchedBeyondAnyImageIsLeftOut) {
  EXPECT_EQ(TextInk({.matrix = {.a = 5000, .tx = -30000}}).amount, 0);
}

}  // namespace
}  // namespace lirra
