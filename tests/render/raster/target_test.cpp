#include <gtest/gtest.h>

#include "render/raster/canvas.h"
#include "render/raster/target/palette.h"

namespace lirra::test {
namespace {

TEST(RasterTarget, EachFormatStoresAPixelInItsPlaceAndReadsItBack) {
  struct Case {
    PixelFormat format;
    Pixel color;
    size_t offset;
    std::vector<uint8_t> bytes;
    Pixel readBack;
  };
  const Case kCases[] = {
      {PixelFormat::Indexed1, kWhite, 1, {0x40}, kWhite},
      {PixelFormat::Indexed2, kWhite, 2, {0x30}, kWhite},
      {PixelFormat::Indexed4, Gray(35), 4, {0x02}, Gray(32)},
      {PixelFormat::Indexed8, 0xFFFF0000, 9, {5}, 0xFFFF0000},
      {PixelFormat::Rgb555, 0xFF600008, 18, {0x01, 0x30}, MakePixel(103, 0, 15)},
      {PixelFormat::Rgb565, 0xFFFF0400, 18, {0x20, 0xF8}, MakePixel(255, 7, 0)},
      {PixelFormat::Rgb24, 0xFF010203, 27, {3, 2, 1}, 0xFF010203},
      {PixelFormat::Rgb32, 0x04010203, 36, {3, 2, 1, 4}, 0xFF010203},
      {PixelFormat::Argb32, 0x04010203, 36, {3, 2, 1, 4}, 0x04010203},
  };
  for (const Case& c : kCases) {
    const auto bitmap = DibBitmap::Create(12, 2, c.format, nullptr, RowOrder::BottomUp);
    RasterTarget target(*bitmap, {.dither = DitherMode::Nearest, .holdsPicture = true});
    target.SetRow(1);
    target.Write(9, 1, &c.color);
    std::vector<uint8_t> expected(bitmap->ByteSize());
    std::copy(c.bytes.begin(), c.bytes.end(), expected.begin() + c.offset);
    EXPECT_EQ(std::vector(bitmap->Pixels(), bitmap->Pixels() + expected.size()), expected)
        << static_cast<int>(c.format);
    EXPECT_EQ(*target.Load(9, 1), c.readBack) << static_cast<int>(c.format);
  }
}

TEST(RasterTarget, DitheringKeepsTheMeanOfAColorThatTheTargetLacks) {
  struct Case {
    PixelFormat format;
    DitherMode dither;
    bool solid;
    int level, tolerance;
  };
  const Case kCases[] = {
      {PixelFormat::Indexed1, DitherMode::Ordered, true, 127, 1},
      {PixelFormat::Indexed8, DitherMode::Ordered, true, 77, 2},
      {PixelFormat::Indexed4, DitherMode::Ordered, false, 104, 1},
      {PixelFormat::Indexed8, DitherMode::ErrorDiffusion, false, 70, 3},
      {PixelFormat::Indexed1, DitherMode::ErrorDiffusion, false, 70, 6},
  };
  constexpr int kSide = 32;
  for (const Case& c : kCases) {
    const auto bitmap = DibBitmap::Create(kSide, kSide, c.format);
    RasterTarget target(*bitmap, {.dither = c.dither, .holdsPicture = true});
    const std::vector<Pixel> row(kSide, Gray(c.level));
    double sum = 0;
    for (int y = 0; y < kSide; ++y) {
      target.SetRow(y);
      c.solid ? target.FillSolid(0, kSide, row[0]) : target.Write(0, kSide, row.data());
      for (int x = 0; x < kSide; ++x) sum += GreenOf(target.ReadPixel(x));
    }
    EXPECT_NEAR(sum / (kSide * kSide), c.level, c.tolerance) << static_cast<int>(c.format);
  }
}

TEST(RasterTarget, SixteenBitDitherSaturatesAndSparesSolidsAndPlainCopies) {
  EXPECT_EQ(OrderedDither565(kWhite, 0, 0), 0xFFFF);
  EXPECT_EQ(OrderedDither565(Gray(1), 0, 0), 0x0821);
  EXPECT_EQ(OrderedDither555(Gray(1), 0, 0), 0x0421);
  EXPECT_EQ(OrderedDither555(Gray(1), 1, 0), 0);

  Canvas canvas(2, 1, 1, PixelFormat::Rgb565);
  canvas.Add(canvas.Whole(), Gray(15));
  RasterFill& picture = canvas.NewFill(FillKind::Bitmap);
  picture.Bitmap().source.Create(BufferFormat::Rgb555, 1, 1);
  StoreInRow<uint16_t>(picture.Bitmap().source.Row(0), 0, 0x0421);
  canvas.Add(Box(1, 0, 2, 1), picture);
  canvas.context.Paint();
  EXPECT_EQ(LoadFromRow<uint16_t>(canvas.bitmap->Row(0), 0), 0x0861);
  EXPECT_EQ(LoadFromRow<uint16_t>(canvas.bitmap->Row(0), 1), 0x0861);
}

TEST(Palette, EqualColorsAreSharedWhileHeld) {
  auto palette = Palette::FindOrAdd(std::vector<Pixel>{0xFF102030, kWhite});
  EXPECT_EQ(Palette::FindOrAdd(std::vector<Pixel>{0x00102030, kWhite}), palette);
  EXPECT_NE(Palette::FindOrAdd(std::vector<Pixel>{0xFF102030}), palette);
  const std::weak_ptr<const Palette> watch = palette;
  palette.reset();
  EXPECT_TRUE(watch.expired());
}

}  // namespace
}  // namespace lirra::test
