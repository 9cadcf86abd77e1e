#include <gmock/gmock.h>

#include <random>

#include "bitmap/filters/filter_list.h"

namespace lirra {
namespace {

using testing::ElementsAre;
using Words = std::vector<Pixel>;

constexpr Pixel kWhite = 0xFFFFFFFF, kRed = 0xFFFF0000;

std::unique_ptr<DibBitmap> BitmapOf(int width, const Words& words, PixelFormat format = PixelFormat::Argb32) {
  auto bitmap = DibBitmap::Create(width, static_cast<int>(words.size()) / width, format);
  std::copy(words.begin(), words.end(), bitmap->Row32(0));
  return bitmap;
}

Words WordsOf(const DibBitmap& bitmap) {
  return {bitmap.Row32(0), bitmap.Row32(0) + bitmap.Width() * bitmap.Height()};
}

// Filters the whole bitmap in place, keeping every pixel where it is; or only a part of it, into another.
Words Filtered(const BitmapFilter& filter, int width, const Words& words, std::optional<Rect> part = {}) {
  const auto source = BitmapOf(width, words);
  const auto other = BitmapOf(width, Words(words.size()));
  DibBitmap& destination = part ? *other : *source;
  const Rect input = part.value_or(source->Bounds());
  const Rect output = filter.OutputRect(input, {source->Bounds()});
  const Rect target = Moved(output, {output.xmin - input.xmin, output.ymin - input.ymin});
  EXPECT_TRUE(filter.Apply({*source, input, destination, target, source->Bounds()}));
  return WordsOf(destination);
}

TEST(PixelOps, PremultipliesAndBack) {
  EXPECT_EQ(ScaleArgbByAlpha(0xFF808080, 128), 0x80404040);
  EXPECT_EQ(ScaleArgbByAlpha(0x01FF8000, 255), 0x01FF8000);
  EXPECT_EQ(UnpremultiplyArgb(0x80404080), 0x807F7FFF);
  EXPECT_EQ(UnpremultiplyArgb(0x0100FF00), 0x0100FF00);
  EXPECT_EQ(UnpremultiplyArgb(0x00FFFFFF), 0u);
}

TEST(PixelOps, CopiesClipDrawMaskAndOverlap) {
  const auto source = BitmapOf(3, {kRed, 0x80000080, 0});
  const auto mask = BitmapOf(2, {0, 0x80000000});
  const auto copied = [&](Point to, const CopyOptions& options) {
    const auto destination = BitmapOf(3, {kWhite, kWhite, kWhite});
    CopyPixels(*source, *destination, source->Bounds(), to, options);
    return WordsOf(*destination);
  };
  EXPECT_THAT(copied({0, 0}, {}), ElementsAre(kRed, 0xFF7F7FFF, kWhite));
  EXPECT_THAT(copied({-1, 0}, {.plain = true}), ElementsAre(0x80000080, 0, kWhite));
  EXPECT_THAT(copied({0, 0}, {true, mask.get(), {0, 0}}), ElementsAre(0, 0x40000040, kWhite));
  EXPECT_THAT(copied({INT32_MAX, INT32_MIN}, {}), ElementsAre(kWhite, kWhite, kWhite));

  const auto column = BitmapOf(1, {1, 2, 3, 4});
  ScrollPixels(*column, 0, 1, 1, 4);
  EXPECT_THAT(WordsOf(*column), ElementsAre(1, 1, 2, 3));

  const auto narrow = DibBitmap::Create(2, 1, PixelFormat::Rgb565);
  CopyPixels(*BitmapOf(2, {0x040204, 0x040204}, PixelFormat::Rgb32), *narrow, {0, 2, 0, 1}, {});
  EXPECT_EQ(narrow->Row32(0)[0], 0x00000821u);
}

TEST(BlurFilter, ABoxOfTwoSpreadsAQuarterToEachSide) {
  const Words row = {0, 0, kWhite, 0, 0};
  EXPECT_THAT(Filtered({BlurFilter{{2, 1, 1}}}, 5, row),
              ElementsAre(0, 0x3F3F3F3F, 0x7F7F7F7F, 0x3F3F3F3F, 0));
  EXPECT_THAT(Filtered({BlurFilter{{1, 2, 1}}}, 1, row),
              ElementsAre(0, 0x3F3F3F3F, 0x7F7F7F7F, 0x3F3F3F3F, 0));
  EXPECT_EQ(Filtered({BlurFilter{{9, 9, 0}}}, 5, row), row);
  EXPECT_EQ(Filtered({BlurFilter{{9, 9, 3}}}, 21, Words(21 * 21, kRed)), Words(21 * 21, kRed));

  // Only what lands in the destination is worked on, however large the rectangle that a caller gives.
  const auto source = BitmapOf(5, row), destination = BitmapOf(5, Words(5));
  const Rect vast{-2, 1 << 30, -2, 1 << 30};
  const BlurFilter blur{{2, 1, 1}};
  EXPECT_TRUE(blur.Apply({*source, source->Bounds(), *destination, vast, source->Bounds()}));
  EXPECT_THAT(WordsOf(*destination), ElementsAre(0, 0x3F3F3F3F, 0x7F7F7F7F, 0x3F3F3F3F, 0));
}

TEST(BlurFilter, AnOutputCutByTheDestinationIsACropOfTheWhole) {
  std::mt19937 random(8);
  Words words(30 * 30);
  for (Pixel& word : words) word = PremultiplyArgb(random() | kOpaqueAlpha);
  const auto source = BitmapOf(30, words);
  // Several passes reach farther than the margins; a box of 30 is wider than the part that is left.
  for (const BlurFilter blur : {BlurFilter{{9, 7, 4}}, BlurFilter{{30, 7, 1}}}) {
    const Rect output = blur.OutputRect(source->Bounds(), {source->Bounds()});
    const auto filterAt = [&](int width, Point corner) {
      auto destination = BitmapOf(width, Words(width * 200));
      const Rect rect = Moved({0, output.Width(), 0, output.Height()}, corner + TopLeft(output));
      EXPECT_TRUE(blur.Apply({*source, source->Bounds(), *destination, rect, source->Bounds()}));
      return destination;
    };
    const auto whole = filterAt(200, {50, 50}), cut = filterAt(11, {-4, 50});
    for (int y = 0; y < 200; ++y)
      ASSERT_TRUE(std::equal(cut->Row32(y), cut->Row32(y) + 11, whole->Row32(y) + 54)) << blur.quality << y;
  }
}

TEST(BoxBlur, TheBestFormEqualsThePlainOne) {
  std::mt19937 random(6);
  for (const BoxKernel kernel :
       {BoxKernel{0, 64, 31, true}, {3, 32, 15, false}, {126, 1, 0, true}, {0, 128, 63, false}}) {
    std::vector<BlurSlice> in(600), plain(300), best(300);
    for (size_t x = 0; x < in.size(); ++x) {
      for (size_t i = 0; i < 16; ++i)
        in[x][i] = i < 2 ? 255 : i == 7 && x % 9 ? 0 : static_cast<uint8_t>(random());
    }
    BlurPassPlain(&in[150], plain.data(), 300, kernel);
    BlurPass(&in[150], best.data(), 300, kernel);
    EXPECT_TRUE(plain == best) << kernel.reach;
  }
}

TEST(ShadowFilter, EachFlagCombinesTheEffectInItsOwnWay) {
  constexpr Pixel kBlue = 0xFF0000FF;
  const struct {
    FilterKind kind;
    bool inner, knockout, composite, full;
    Words expected;
  } cases[] = {
      {FilterKind::DropShadow, false, false, true, false, {0, kWhite, kWhite, kWhite, kRed, 0}},
      {FilterKind::DropShadow, false, false, false, false, {0, 0, kRed, kRed, kRed, 0}},
      {FilterKind::DropShadow, false, true, true, false, {0, 0, 0, 0, kRed, 0}},
      {FilterKind::DropShadow, true, false, true, false, {0, kRed, kWhite, kWhite, 0, 0}},
      {FilterKind::DropShadow, true, true, true, false, {0, kRed, 0, 0, 0, 0}},
      {FilterKind::Bevel, true, false, true, false, {0, kRed, kWhite, kBlue, 0, 0}},
      {FilterKind::Bevel, false, false, true, true, {kRed, kRed, kWhite, kBlue, kBlue, 0}},
      {FilterKind::GradientGlow, false, true, true, true, {kBlue, kBlue, kRed, kRed, kRed, kBlue}},
      {FilterKind::GradientBevel, true, true, true, false, {0, kRed, 0xFF80007F, kBlue, 0, 0}},
  };
  for (const auto& [kind, inner, knockout, composite, full, expected] : cases) {
    const GradientStops stops{2, {0, 255}, {Rgba8::FromPixel(kBlue), Rgba8::FromPixel(kRed)}};
    const ShadowFilter filter{{1, 1, 1}, kind, kRed,  kBlue,    stops,     256,
                              0,         1,    inner, knockout, composite, full};
    EXPECT_EQ(Filtered({filter}, 6, {0, kWhite, kWhite, kWhite, 0, 0}), expected)
        << &expected - &cases[0].expected;
  }
}

TEST(ShadowFilter, SamplesBetweenPixelsAndSurvivesAnyDistance) {
  ShadowFilter filter{{1, 1, 1}};
  filter.composite = false;
  filter.distance = -0.25;
  EXPECT_THAT(Filtered({filter}, 3, {0, kWhite, 0}), ElementsAre(0x3F000000, 0xBF000000, 0));

  filter.distance = -300.5;
  Words row(400);
  row[350] = kWhite;
  const Words shadow = Filtered({filter}, 400, row);
  EXPECT_THAT(std::vector(&shadow[48], &shadow[52]), ElementsAre(0, 0x7F000000, 0x7F000000, 0));
  filter.distance = 1e300;
  EXPECT_THAT(Filtered({filter}, 2, {kWhite, kWhite}), ElementsAre(0, 0));

  // Just over half a 256th to the left, which content has always rounded to no offset at all.
  filter.distance = -(0.5 + 0x1p-40) / 256;
  filter.angle = 1.5707963267948966 - 1.57079632;
  EXPECT_EQ(filter.OutputRect({0, 10, 0, 10}, {}), (Rect{-1, 11, -1, 11}));
}

TEST(BitmapFilter, APartIsFilteredAsItIsInTheWhole) {
  std::mt19937 random(7);
  Words words(40 * 40);
  for (Pixel& word : words) word = PremultiplyArgb(random());
  const ShadowFilter bevel{{5, 3, 1}, FilterKind::Bevel, kRed, kWhite, {}, 700, 1, 2.5, false, false, true,
                           true};
  const ConvolutionFilter emboss{3, 3, {-2, -1, 0, -1, 1, 1, 0, 1, 2}, 3, 10};
  for (const BitmapFilter& filter : {BitmapFilter{BlurFilter{{4.5, 3, 1}}}, {bevel}, {emboss}}) {
    const Words whole = Filtered(filter, 40, words), part = Filtered(filter, 40, words, Rect{15, 25, 15, 25});
    for (int y = 15; y < 25; ++y)
      EXPECT_TRUE(std::equal(&part[40 * y + 15], &part[40 * y + 25], &whole[40 * y + 15]));
  }
}

TEST(ConvolutionFilter, EdgesRepeatOrTakeTheColor) {
  const Words gray(9, 0xFF5A5A5A);
  ConvolutionFilter box{3, 3, std::vector<float>(9, 1), 9};
  EXPECT_EQ(Filtered({box}, 3, gray), gray);
  box.clamp = false;
  box.color = kRed;
  const Words bled = Filtered({box}, 3, gray);
  EXPECT_THAT(std::vector(&bled[3], &bled[6]), ElementsAre(0xFF913C3C, 0xFF5A5A5A, 0xFF913C3C));
  EXPECT_THAT(Filtered({ConvolutionFilter{3, 1, {0, 0, 1}, 0, 0, false}}, 2, {kWhite, 0}), ElementsAre(0, 0));
}

TEST(ColorMatrixFilter, EachKindOfArithmetic) {
  const struct {
    std::vector<std::pair<int, float>> changes;
    Pixel in, out;
  } cases[] = {
      {{{18, 0.5}}, 0xFF804020, 0x7F402010},
      {{{18, 2}}, 0x80800000, 0xFFFF0000},
      {{{0, 0}, {1, 1}, {14, -16}}, 0xFF804020, 0xFF404010},
      {{{4, 8001}, {6, 0.5}}, 0xFF000500, 0xFFFF0200},
      {{{4, 255}, {19, 128}}, 0, 0x80800000},
      {{{0, std::numeric_limits<float>::infinity()}, {4, 255}, {19, 255}}, 0, kRed},
  };
  for (const auto& [changes, in, out] : cases) {
    ColorMatrixFilter filter;
    for (const auto& [index, value] : changes) filter.matrix[index] = value;
    EXPECT_THAT(Filtered({filter}, 1, {in}), ElementsAre(out));
  }
}

TEST(DisplacementMapFilter, EachModeReadsItsOwnPixelBeyondTheEdge) {
  struct Map final : DisplacementMap {
    const DibBitmap* MapPixels() const override { return pixels.get(); }
    const DibBitmap* ScaledMapPixels(int32_t, int32_t) override { return pixels.get(); }
    std::unique_ptr<DibBitmap> pixels = BitmapOf(3, {0xFF810000, 0xFF820000, 0xFF860000});
  };
  const auto map = std::make_shared<Map>();
  DisplacementMapFilter filter;
  filter.mapBitmap = map;
  filter.mapPoint = {1, 0};
  filter.componentX = 1;
  filter.scaleX = 128;
  filter.color = kRed;
  const std::pair<const char*, Pixel> cases[] = {{"?", 20}, {"clamp", 50}, {"ignore", 40}, {"COLOR", kRed}};
  for (const auto& [mode, beyond] : cases) {
    filter.SetModeByName(mode);
    EXPECT_THAT(Filtered({filter}, 5, {10, 20, 30, 40, 50}), ElementsAre(10, 25, 40, beyond, 50)) << mode;
  }

  // At four times the size the largest scale reaches past 2^31 256ths of a pixel.
  const auto source = BitmapOf(5, {10, 20, 30, 40, 50}), destination = BitmapOf(5, Words(5));
  map->pixels = BitmapOf(5, Words(5, 0xFFFF0000));
  filter.SetModeByName("clamp");
  filter.mapPoint = {};
  filter.scaleX = 65535;
  const Rect all = source->Bounds();
  EXPECT_TRUE(filter.Apply({*source, all, *destination, all, all, {4, 1}}));
  EXPECT_THAT(WordsOf(*destination), ElementsAre(50, 50, 50, 50, 50));

  // Bounds that miss the source give nothing to wrap around.
  filter.SetModeByName("wrap");
  filter.mapPoint = {10, 0};
  const Rect beyond{10, 15, 0, 1};
  EXPECT_TRUE(filter.Apply({*source, beyond, *destination, all, beyond}));
  EXPECT_THAT(WordsOf(*destination), ElementsAre(kRed, kRed, kRed, kRed, kRed));
}

TEST(FilterList, ReadsRecordsAndLeavesOutOneThatIsCut) {
  const uint8_t bytes[] = {4,                                                             // Entries:
                           9,                                                             // an unknown kind,
                           2, 255, 0,   0, 128, 0, 128, 1, 0, 0,    0, 2, 0, 0, 2, 0xB1,  // a glow,
                           1, 0,   0,   3, 0,   0, 0,   4, 0, 0x10,                       // a blur
                           5, 255, 255, 0, 0};  // and half a convolution.
  FilterList read, expected;
  EXPECT_EQ(read.Read(bytes), sizeof bytes);
  expected.Append(
      {ShadowFilter{{1.5, 2, 17}, FilterKind::Glow, 0x80FF0000, 0xFF000000, {}, 512, 0, 0, true}});
  expected.Append({BlurFilter{{3, 4, 2}}});
  EXPECT_TRUE(read == expected);
}

}  // namespace
}  // namespace lirra
