// These rely on the Liberation and DejaVu fonts, which are among the packages of the project.

#include "text/fonts/system_font.h"

#include <gmock/gmock.h>

#include <set>

#include "foundation/pixels/dib_bitmap.h"
#include "text/fonts/font_library.h"
#include "text/fonts/text_canvas.h"

namespace lirra {
namespace {

std::shared_ptr<SystemFont> SystemFontNamed(std::string_view names, int height = 20) {
  return FontLibrary::Shared().GetFont(ChooseFace(names, FontLanguage::Latin, 8), height);
}

struct SystemInk {
  static constexpr Point kPen{10, 40};

  SystemInk(SystemFont& font, std::u16string_view text, PixelFormat format = PixelFormat::Rgb32,
            const Rect& clip = Rect::Huge(), Point pen = kPen) {
    const auto bitmap = DibBitmap::Create(200, 60, format);
    TextCanvas canvas(*bitmap, clip, {255, 255, 255, 255});
    font.Draw(canvas, pen, text, 0);
    for (int y = 0; y < bitmap->Height(); ++y) {
      for (int x = 0; x < bitmap->Width(); ++x) {
        pixels.push_back(bitmap->Row32(y)[x]);
        if (pixels.back() != 0) box = Rect::Union(box, {x, x + 1, y, y + 1});
      }
    }
  }

  std::vector<uint32_t> pixels;
  Rect box = Rect::Empty();
};

TEST(SystemFont, GenericFamiliesDrawDifferentlyAndAsWideAsTheyMeasure) {
  std::set<std::vector<uint32_t>> pictures;
  for (const char* name : {"_sans", "_serif", "_typewriter"}) {
    const auto font = SystemFontNamed(name);
    const SystemInk ink(*font, u"Wilhelm H");
    pictures.insert(ink.pixels);
    EXPECT_NEAR(ink.box.xmax - SystemInk::kPen.x, font->Measure(u"Wilhelm H", 0), 2) << name;
    EXPECT_NEAR(ink.box.ymax, SystemInk::kPen.y, 1) << name;
    EXPECT_LE(ink.box.Height(), font->Metrics().ascent) << name;
    EXPECT_EQ(font->Measure(u"i", 0) == font->Measure(u"W", 0), name == std::string_view("_typewriter"));
    EXPECT_EQ(font->Measure(u"abc", 2), font->Measure(u"abc", 0) + 6);
  }
  EXPECT_EQ(pictures.size(), 3u);
}

TEST(SystemFont, NamesChooseTheFirstInstalledFamilyAndThenGoByLanguage) {
  struct Case {
    const char* names;
    FontLanguage language;
    int version;
    const char* family;
  };
  const Case cases[] = {{"_SANS", FontLanguage::Latin, 8, "Arial"},
                        {"Missing,,DejaVu Serif,Arial", FontLanguage::Latin, 8, "DejaVu Serif"},
                        {"Missing,Arial", FontLanguage::Korean, 8, "Arial"},
                        {"Missing", FontLanguage::Latin, 8, "Times New Roman"},
                        {"Missing", FontLanguage::Korean, 8, "Batang"},
                        {"Missing,A name of more than thirty-one letters", FontLanguage::None, 8,
                         "A name of more than thirty-one "},
                        {"_等幅", FontLanguage::Latin, 8, "ＭＳ ゴシック"},
                        {"_\x93\x99\x95\x9D", FontLanguage::Latin, 5, "ＭＳ ゴシック"}};
  for (const Case& c : cases)
    EXPECT_EQ(ChooseFace(c.names, c.language, c.version).family, c.family) << c.names;
  EXPECT_THAT(EnumerateFontFamilies(8), ::testing::IsSupersetOf({"DejaVu Sans", "Liberation Mono"}));
}

TEST(SystemFont, AGlyphThatTheFaceLacksComesFromAnother) {
  constexpr char32_t kSnowman = 0x2603;
  FaceChain chain({"Liberation Serif"});
  ASSERT_EQ(chain.MainFace()->GlyphIndex(kSnowman), 0u);
  EXPECT_NE(chain.Find(kSnowman).face, chain.MainFace());

  const auto font = SystemFontNamed("Liberation Serif");
  const SystemInk missing(*font, u"\U0010FFFD");
  EXPECT_FALSE(SystemInk(*font, u"\u2603").box.IsEmpty());
  EXPECT_NE(SystemInk(*font, u"\u2603").pixels, missing.pixels);
  EXPECT_EQ(SystemInk(*font, u"\U000FFFFD").pixels, missing.pixels);
}

TEST(SystemFont, ABitmapWithAlphaGetsOpaquePixelsOnly) {
  const auto font = SystemFontNamed("_sans");
  const auto valuesIn = [&](PixelFormat format) {
    const SystemInk ink(*font, u"Sog", format);
    return std::set(ink.pixels.begin(), ink.pixels.end());
  };
  EXPECT_THAT(valuesIn(PixelFormat::Argb32), ::testing::ElementsAre(0, 0xFFFFFFFF));
  EXPECT_GT(valuesIn(PixelFormat::Rgb32).size(), 10u);
}

TEST(SystemFont, TextOfAnySizeKeepsWithinItsClip) {
  const Rect clip{20, 50, 30, 38};
  EXPECT_EQ(SystemInk(*SystemFontNamed("_sans"), u"\u2588\u2588\u2588\u2588", PixelFormat::Rgb32, clip).box,
            clip);
  for (const int height : {1000, 1 << 30}) {
    EXPECT_EQ(
        SystemInk(*SystemFontNamed("_sans", height), u"\u2588", PixelFormat::Rgb32, clip, {-300, 300}).box,
        clip);
  }
}

}  // namespace
}  // namespace lirra
