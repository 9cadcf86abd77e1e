#include <gtest/gtest.h>

#include "render/raster/canvas.h"
#include "render/raster/external_pixels.h"
#include "render/raster/paint/fill_source.h"

namespace lirra::test {
namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;

// Black to white, so that a pixel's level is its entry of the ramp, save that entry 256 is 255 too.
RasterFill& GrayGradient(Canvas& canvas, GradientType type, GradientSpread spread, const Placement& at,
                         int16_t focus = 0) {
  RasterFill& fill = canvas.NewFill(FillKind::Gradient);
  const GradientStops stops = {2, {0, 255}, {{{0, 0, 0, 255}, {255, 255, 255, 255}}}};
  SetUpFill(fill, {.gradient = GradientRecord{type, spread, {}, focus, stops}, .placement = at});
  return fill;
}

TEST(GradientFill, SpreadsFoldThePositionIntoTheRamp) {
  const std::pair<GradientSpread, int> kCases[] = {
      {GradientSpread::Pad, 255}, {GradientSpread::Reflect, 211}, {GradientSpread::Repeat, 44}};
  for (const auto& [spread, level] : kCases) {
    for (const Placement at : {Placement{128, 0, 128}, Placement{0, 0, 256}}) {
      Canvas canvas(301, 1);
      canvas.Add(canvas.Whole(),
                 GrayGradient(canvas, at.x ? GradientType::Linear : GradientType::Focal, spread, at));
      EXPECT_EQ(canvas.Row()[100], Gray(100));
      EXPECT_EQ(canvas.Row()[300], Gray(level));
    }
  }
}

TEST(GradientFill, SpansAgreeWithSinglePixelsThroughTheCenterAndFarFromIt) {
  struct Case {
    GradientType type;
    Placement at;
    int16_t focus;
  };
  const Case kCases[] = {{GradientType::Linear, {90, 3, 50, 1}},
                         {GradientType::Radial, {90, 3, 50, 1}},
                         {GradientType::Radial, {2, 0, 0.5}},
                         {GradientType::Focal, {90.001, 0, 50}},
                         {GradientType::Focal, {90, 3, 50, 1}, -200}};
  for (const Case& c : kCases) {
    Canvas canvas(kMaxSpan, 1);
    RasterFill& fill =
        canvas.Add(canvas.Whole(), GrayGradient(canvas, c.type, GradientSpread::Pad, c.at, c.focus));
    const std::vector<Pixel> row = canvas.Row();
    for (int x = 0; x < kMaxSpan; ++x)
      ASSERT_LE(LargestChannelDifference(row[x], fill.Source()->ColorAt(x, 0)), 3) << x;
  }
}

TEST(GradientFill, TheFocusStaysInsideTheCircle) {
  const auto paint = [](int16_t focus) {
    Canvas canvas(100, 1);
    canvas.Add(canvas.Whole(),
               GrayGradient(canvas, GradientType::Focal, GradientSpread::Pad, {50, 9, 50}, focus));
    return canvas.Row();
  };
  EXPECT_EQ(paint(256), paint(250));
  EXPECT_NE(paint(250), paint(240));
}

// Runs of equal pixels beneath translucent colours, and a colour that stops part way along the row.
TEST(GradientFill, PlainColoursOverItAreCompositedPixelByPixel) {
  constexpr int kWidth = 301;
  constexpr int kStop = 150;
  const Placement at{150, 0, 600};
  Canvas bare(kWidth, 1);
  bare.Add(bare.Whole(), GrayGradient(bare, GradientType::Linear, GradientSpread::Pad, at));
  const std::vector<Pixel> gradient = bare.Row();

  Canvas canvas(kWidth, 1);
  canvas.Add(canvas.Whole(), GrayGradient(canvas, GradientType::Linear, GradientSpread::Pad, at));
  const Pixel low = canvas.Add(canvas.Whole(), MakePixel(200, 40, 90, 100)).color;
  const Pixel high = canvas.Add(Box(0, 0, kStop, 1), MakePixel(10, 220, 30, 170)).color;
  const std::vector<Pixel> row = canvas.Row();
  for (int x = 0; x < kWidth; ++x) {
    const Pixel expected = AlphaOver(low, gradient[x]);
    ASSERT_EQ(row[x], x < kStop ? AlphaOver(high, expected) : expected) << x;
  }
}

// Two equal rows unless there are pixels for more.
BitmapBuffer PictureOf(int width, const std::vector<Pixel>& pixels) {
  BitmapBuffer picture;
  const int count = static_cast<int>(pixels.size());
  picture.Create(BufferFormat::Argb32, width, std::max(2, count / width));
  for (int i = 0; i < width * picture.Height(); ++i) StoreInRow(picture.Row(0), i, pixels[i % count]);
  return picture;
}

// The step and the start are in source pixels.
std::vector<Pixel> PaintBitmap(Canvas&& canvas, BitmapFillRecord record, double step, double start = 0) {
  canvas.context.smoothBitmaps = true;
  RasterFill& fill = canvas.NewFill(FillKind::Bitmap, 0xFFFF0000);
  record.inverse = Matrix::FromFixed(Fixed::FromDouble(step), 0, 0, Fixed::kOne, Fixed::FromDouble(start));
  fill.translucent = record.source.HasAlpha() || record.colorTransform.ReducesAlpha();
  fill.Bitmap() = record;
  canvas.Add(canvas.Whole(), fill);
  return canvas.Row();
}

TEST(BitmapFill, TilingClampingAndSmoothing) {
  struct Case {
    const char* name;
    int version;
    bool clamp, smooth;
    double step, start;
    std::vector<int> levels;
  };
  const Case kCases[] = {
      {"an exact copy is not smoothed", 8, false, true, 1, -1, {240, 0, 80, 160, 240, 0}},
      {"clamped", 8, true, true, 1, -1, {0, 0, 80, 160, 240, 240}},
      {"half a pixel smooths, and wraps", 8, false, true, 1, 0.5, {40, 120, 200, 120, 40, 120}},
      {"half a pixel, clamped", 8, true, true, 1, -0.5, {0, 40, 120, 200, 240, 240}},
      {"half a pixel is ignored before version 8", 7, false, true, 1, 0.5, {0, 80, 160, 240, 0, 80}},
      {"enlarged before version 8", 7, true, true, 0.5, 1, {80, 120, 160, 200, 240, 240}},
      {"mirrored", 8, false, false, -1, 2, {80, 0, 240, 160, 80, 0}},
      {"mirrored onto the first column", 7, true, false, -1, 3, {240, 160, 80, 0, 0, 0}},
      {"steps longer than a tile", 7, false, false, 9, 0.5, {0, 80, 160, 240, 0, 80}},
  };
  const BitmapBuffer picture = PictureOf(4, {Gray(0), Gray(80), Gray(160), Gray(240)});
  for (const Case& c : kCases) {
    std::vector<Pixel> expected;
    for (const int level : c.levels) expected.push_back(Gray(level));
    const auto row = PaintBitmap(Canvas(6, 1, 1, PixelFormat::Argb32, c.version),
                                 {c.clamp, c.smooth, picture}, c.step, c.start);
    for (int x = 0; x < 6; ++x)
      EXPECT_LE(LargestChannelDifference(row[x], expected[x]), c.smooth) << c.name << ", " << x;
  }
}

TEST(BitmapFill, OldOpaqueSmoothingKeepsSevenBitsOfBlue) {
  const BitmapBuffer picture = PictureOf(2, {Gray(201)});
  EXPECT_THAT(PaintBitmap(Canvas(1, 1, 1, PixelFormat::Argb32, 7), {.source = picture}, 0.5),
              ElementsAre(MakePixel(201, 201, 200)));
}

TEST(BitmapFill, BestQualityAveragesWhatItShrinks) {
  const BitmapBuffer checkers = PictureOf(2, {kBlack, kWhite, kWhite, kBlack});
  for (const double step : {4.0, 30000.0}) {
    Canvas canvas(3, 1);
    canvas.context.bestQuality = true;
    for (const Pixel pixel : PaintBitmap(std::move(canvas), {.source = checkers}, step))
      EXPECT_NEAR(RedOf(pixel), 127, 2);
  }
}

TEST(BitmapFill, TransformsApplyAndAlphaComposites) {
  BitmapBuffer picture = PictureOf(3, {0x80800000, 0x00FF00FF, 0xFF00FF00});
  picture.SetHasAlpha(true);
  const auto overWhite = [&](const ColorTransform& transform) {
    Canvas canvas(3, 1);
    canvas.Add(canvas.Whole(), kWhite);
    return PaintBitmap(std::move(canvas), {.source = picture, .colorTransform = transform}, 1);
  };
  EXPECT_THAT(overWhite({}), ElementsAre(0xFFFF7F7F, kWhite, 0xFF00FF00));
  EXPECT_THAT(overWhite({.red = {0}, .green = {0}}), ElementsAre(Gray(127), kWhite, kBlack));
}

TEST(BitmapFill, EverySourceFormatIsSampled) {
  const std::vector<Pixel> table = {Gray(15), Gray(103)};
  const std::pair<BufferFormat, std::vector<uint8_t>> kCases[] = {
      {BufferFormat::Indexed1, {0b0100'0000}},
      {BufferFormat::Indexed2, {0b0001'0000}},
      {BufferFormat::Indexed4, {0x01}},
      {BufferFormat::Indexed8, {0, 1}},
      {BufferFormat::Rgb555, {0x21, 0x04, 0x8C, 0x31}}};
  for (const auto& [format, bytes] : kCases) {
    BitmapBuffer picture;
    ASSERT_TRUE(picture.Create(format, 2, 1, table));
    std::copy(bytes.begin(), bytes.end(), picture.Row(0));
    EXPECT_THAT(PaintBitmap(Canvas(2, 1), {.source = picture}, 1), ElementsAreArray(table));
    EXPECT_THAT(PaintBitmap(Canvas(1, 1), {.source = picture}, 1, 0.5), ElementsAre(Gray(59)));
  }
}

class ColumnNumbers : public ExternalPixels {
 public:
  void ConvertRow32(int x, int y, std::span<uint32_t> out) override {
    for (uint32_t& pixel : out) pixel = Pixel32(x++, y);
  }
  uint32_t Pixel32(int x, int) override {
    EXPECT_TRUE(x >= 0 && x < kWidth) << x;
    return kOpaqueAlpha | x;
  }
  void ConvertRow16(int x, int y, std::span<uint16_t> out, bool rgb565) override {
    for (uint16_t& pixel : out) pixel = Pixel16(x++, y, rgb565);
  }
  uint16_t Pixel16(int x, int, bool) override { return static_cast<uint16_t>(x); }

  static constexpr int kWidth = 50000;
};

TEST(BitmapFill, ExternalPicturesAreAskedOnlyForPixelsThatTheyHave) {
  BitmapBuffer video;
  ASSERT_TRUE(video.Create(BufferFormat::External, ColumnNumbers::kWidth, 2));
  video.SetExternalOwner(std::make_shared<ColumnNumbers>());
  for (const double step : {1.0, 0.5, 3.0, 9000.0, -1.0}) {
    const auto row = PaintBitmap(Canvas(8, 1, 1, PixelFormat::Argb32, 7), {.source = video}, step, -1.25);
    for (int x = 0; x < 8; ++x) {
      EXPECT_EQ(row[x] & 0xFFFFFF,
                static_cast<Pixel>(ColumnNumbers::kWidth - 1.25 + x * step) % ColumnNumbers::kWidth);
    }
  }
}

TEST(BitmapFill, WithoutPixelsTheFillsColorIsPainted) {
  EXPECT_THAT(PaintBitmap(Canvas(1, 1), {}, 1), ElementsAre(0xFFFF0000));
}

TEST(BitmapFill, APreparedFillLocksItsPixelsAndKeepsThemAlive) {
  Canvas canvas(1, 1);
  BitmapBuffer picture = PictureOf(1, {Gray(7)});
  RasterFill& fill = canvas.NewFill(FillKind::Bitmap);
  fill.Bitmap().source = picture;
  fill.Prepare();
  EXPECT_TRUE(picture.IsLocked());
  fill.ReleaseCaches();
  EXPECT_FALSE(picture.IsLocked());
  canvas.Add(canvas.Whole(), fill);
  picture.Free();
  EXPECT_THAT(canvas.Row(), ElementsAre(Gray(7)));
}

TEST(BitmapBuffer, SizesAreCheckedAndMemoryIsZeroed) {
  EXPECT_EQ(BitmapBuffer::RowBytes(BufferFormat::Indexed1, 33), 8);
  EXPECT_EQ(BitmapBuffer::RowBytes(BufferFormat::Rgb555, 3), 8);
  BitmapBuffer picture;
  ASSERT_TRUE(picture.Create(BufferFormat::Argb32, 5, 1, {}, true));
  EXPECT_EQ(picture.RowBytes(), 32);
  EXPECT_FALSE(picture.Create(BufferFormat::Argb32, 0xFFFF, 0xFFFF));
  EXPECT_FALSE(picture.Create(BufferFormat::Argb32, 0, 4));
  EXPECT_FALSE(picture.Create(static_cast<BufferFormat>(9), 4, 4));
  EXPECT_FALSE(picture.HasPixels());

  ASSERT_TRUE(picture.Create(BufferFormat::Indexed8, 2, 1, std::vector<Pixel>{0xFE010203}));
  picture.Row(0)[1] = 200;
  EXPECT_TRUE(picture.HasAlpha());
  EXPECT_EQ(picture.SampleNearestClamped(-3, 9), 0xFE010203);
  EXPECT_EQ(picture.SampleNearestClamped(9, -3), 0u);
}

TEST(BitmapBuffer, MovieByteOrderAndBottomUpRows) {
  std::vector<uint8_t> bytes = {1, 2, 3, 4, 5, 6};
  BitmapBuffer::SwapByteOrder(bytes, BufferFormat::Rgb555);
  EXPECT_THAT(bytes, ElementsAre(2, 1, 4, 3, 5, 6));
  BitmapBuffer::SwapByteOrder(bytes, BufferFormat::Argb32);
  EXPECT_THAT(bytes, ElementsAre(3, 4, 1, 2, 5, 6));

  const auto dib = DibBitmap::Create(1, 2, PixelFormat::Argb32, nullptr, RowOrder::BottomUp);
  StoreInRow(dib->Pixels(), 0, kWhite);
  BitmapBuffer picture;
  picture.WrapDibBitmap(dib.get(), 1, 2);
  EXPECT_EQ(picture.SampleNearestClamped(0, 1), kWhite);
}

}  // namespace
}  // namespace lirra::test
