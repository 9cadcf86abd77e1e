#include <gtest/gtest.h>

#include <functional>

#include "render/raster/canvas.h"
#include "render/raster/color_transform_table.h"
#include "render/raster/compositing.h"
#include "render/raster/gradient_ramp_cache.h"

namespace lirra::test {
namespace {

Pixel RandomPixel(SceneMaker& random) {
  const auto [red, green, blue, alpha] = random.Color(ClampByte(random.Between(-50, 305)));
  return Premultiply(red, green, blue, alpha);
}

TEST(Blend, SeparableModesMatchCairo) {
  const std::pair<BlendMode, cairo_operator_t> kModes[] = {{BlendMode::Normal, CAIRO_OPERATOR_OVER},
                                                           {BlendMode::Multiply, CAIRO_OPERATOR_MULTIPLY},
                                                           {BlendMode::Screen, CAIRO_OPERATOR_SCREEN},
                                                           {BlendMode::Lighten, CAIRO_OPERATOR_LIGHTEN},
                                                           {BlendMode::Darken, CAIRO_OPERATOR_DARKEN},
                                                           {BlendMode::Difference, CAIRO_OPERATOR_DIFFERENCE},
                                                           {BlendMode::Add, CAIRO_OPERATOR_ADD},
                                                           {BlendMode::Alpha, CAIRO_OPERATOR_DEST_IN},
                                                           {BlendMode::Erase, CAIRO_OPERATOR_DEST_OUT},
                                                           {BlendMode::Overlay, CAIRO_OPERATOR_OVERLAY},
                                                           {BlendMode::HardLight, CAIRO_OPERATOR_HARD_LIGHT}};
  constexpr int kCount = 2000;
  const auto wrap = [](std::vector<Pixel>& pixels) {
    return cairo_image_surface_create_for_data(reinterpret_cast<uint8_t*>(pixels.data()), CAIRO_FORMAT_ARGB32,
                                               kCount, 1, kCount * 4);
  };
  SceneMaker random(1, 1);
  for (const auto& [mode, cairoOperator] : kModes) {
    std::vector<Pixel> source(kCount);
    std::vector<Pixel> ours(kCount);
    for (auto* pixels : {&source, &ours})
      std::generate(pixels->begin(), pixels->end(), [&] { return RandomPixel(random); });
    std::vector<Pixel> theirs = ours;
    BlendSpan(source.data(), ours.data(), kCount, mode);

    cairo_surface_t* from = wrap(source);
    cairo_surface_t* onto = wrap(theirs);
    cairo_t* cairo = cairo_create(onto);
    cairo_set_operator(cairo, cairoOperator);
    cairo_set_source_surface(cairo, from, 0, 0);
    cairo_paint(cairo);
    cairo_destroy(cairo);
    for (cairo_surface_t* surface : {from, onto}) cairo_surface_destroy(surface);
    for (int i = 0; i < kCount; ++i) {
      ASSERT_LE(LargestChannelDifference(ours[i], theirs[i]), 2) << "mode " << static_cast<int>(mode);
      ASSERT_NEAR(AlphaOf(ours[i]), AlphaOf(theirs[i]), 2) << "mode " << static_cast<int>(mode);
    }
  }
}

TEST(Blend, ExactResults) {
  struct Case {
    BlendMode mode;
    Pixel source, backdrop, result;
  };
  const Case kCases[] = {{BlendMode::Subtract, 0x80402010, 0x90103050, 0xFF001040},
                         {BlendMode::Invert, kBlack, 0xFF102030, 0xFFEFDFCF},
                         {BlendMode::Invert, 0x80000000, kWhite, Gray(127)},
                         {BlendMode::Multiply, kWhite, 0xFF102030, 0xFF102030},
                         {BlendMode::Alpha, kBlack, 0xFF102030, 0xFF102030},
                         {BlendMode::Erase, kBlack, 0xFF102030, 0},
                         {static_cast<BlendMode>(99), 0x80800000, kWhite, 0xFFFF7F7F}};
  for (const Case& c : kCases)
    EXPECT_EQ(BlendPixel(c.source, c.backdrop, c.mode), c.result) << static_cast<int>(c.mode);
}

TEST(SpanRoutines, Sse2FormsEqualThePortableOnes) {
  if (!SpanRoutines::Sse2()) GTEST_SKIP() << "no SSE2";
  std::mt19937 random;
  const auto noise = [&] { return static_cast<Pixel>(random() % 4 ? random() : random() & 0xFFFFFF); };
  for (int count = 0; count <= kMaxSpan; ++count) {
    std::vector<Pixel> source(count);
    std::vector<Pixel> backdrop(count + 2);
    for (auto* pixels : {&source, &backdrop}) std::generate(pixels->begin(), pixels->end(), noise);
    const Pixel color = noise();
    const auto expectEqual = [&](const std::function<void(const SpanRoutines&, Pixel*)>& run) {
      std::vector<Pixel> portable = backdrop;
      std::vector<Pixel> sse2 = backdrop;
      run(SpanRoutines::Portable(), &portable[1]);
      run(*SpanRoutines::Sse2(), &sse2[1]);
      EXPECT_EQ(portable, sse2);
    };
    expectEqual([&](const SpanRoutines& r, Pixel* out) { r.fill(color, out, count); });
    expectEqual([&](const SpanRoutines& r, Pixel* out) { r.alphaOverSolid(color, out, count); });
    expectEqual([&](const SpanRoutines& r, Pixel* out) { r.alphaOverSpan(source.data(), out, count); });
    expectEqual([&](const SpanRoutines& r, Pixel* out) { r.compositeArgb32Span(source.data(), out, count); });

    // From the top right corner to the bottom left one, so that both edges wrap.
    BitmapBuffer picture;
    ASSERT_TRUE(picture.Create(BufferFormat::Argb32, 1 + count % 7, 1 + count % 5));
    for (int i = 0; i < picture.Width() * picture.Height(); ++i) StoreInRow(picture.Row(0), i, noise());
    const int right = (picture.Width() << 16) - 1;
    const SampleRay ray = {static_cast<uint32_t>(right), 0, -right / (count + 1),
                           (picture.Height() << 16) / (count + 1)};
    for (int smoothing = 0; smoothing < 3; ++smoothing) {
      expectEqual([&](const SpanRoutines& r, Pixel* out) {
        r.sampleSmoothArgb32[smoothing](picture, ray, count, out);
      });
    }
  }
}

TEST(ColorTransform, ConcatAppliesTheInnerOneFirstAndResultsSaturate) {
  ColorTransform outer = {.red = {128, 10}};
  outer.Concat({.red = {128, 20}, .green = {512, 0}, .blue = {256, -300}});
  EXPECT_EQ(outer.red, (ColorTransform::Channel{64, 20}));
  EXPECT_EQ(outer.ApplyToColor({200, 200, 200, 200}), (Rgba8{70, 255, 0, 200}));
  EXPECT_FALSE(outer.IsAlphaOnly());
  EXPECT_TRUE((ColorTransform{.alpha = {0}}).IsAlphaOnly());
  EXPECT_FALSE((ColorTransform{.alpha = {257}}).IsAlphaOnly());
}

TEST(ColorTransform, TablesWorkOnPremultipliedPixels) {
  using Mode = ColorTransformTable::Mode;
  const auto apply = [](const ColorTransform& transform, Mode mode, Pixel pixel) {
    ColorTransformTable(transform, mode).Apply(&pixel, 1);
    return pixel;
  };
  EXPECT_EQ(apply({.red = {-256, 255}}, Mode::Plain, 0xFF102030), 0xFFEF2030);
  EXPECT_EQ(apply({.alpha = {128}}, Mode::AlphaScale, 0xFF102030), 0x7F081018u);
  EXPECT_EQ(apply({.green = {0, 255}}, Mode::Unpremultiplied, 0x80400000), 0x803F8000);
  EXPECT_EQ(apply({.alpha = {256, 255}, .red = {0, 255}}, Mode::Unpremultiplied, 0), 0u);
}

constexpr Rgba8 kRedStop = {255, 0, 0, 255};
constexpr Rgba8 kGreenStop = {0, 255, 0, 255};

TEST(GradientRamp, InterpolatesBetweenStops) {
  const GradientRamp gray = GradientRamp::Build({2, {0, 255}, {{{0, 0, 0, 255}, {255, 255, 255, 255}}}});
  EXPECT_EQ(gray.colors[128], Gray(128));
  EXPECT_EQ(gray.colors[256], kWhite);

  const GradientRamp late = GradientRamp::Build({2, {64, 192}, {kRedStop, {255, 0, 0, 0}}});
  EXPECT_EQ(late.colors[64], 0xFFFF0000);
  EXPECT_EQ(late.colors[128], 0x7F7F0000u);
  EXPECT_EQ(late.colors[200], 0u);

  const GradientRamp light =
      GradientRamp::Build({2, {0, 255}, {kRedStop, kGreenStop}}, GradientInterpolation::LinearRgb);
  EXPECT_EQ(light.colors[128], MakePixel(186, 187, 0));
  // White is 254 in linear light, and a linear-light ramp stops short of its brightest stop.
  EXPECT_EQ(light.colors[256], 0xFF00FE00);
  EXPECT_EQ(SrgbToLinear(255), 254);
  EXPECT_EQ(LinearToSrgb(255), 254);
  EXPECT_EQ(SrgbToLinear(0), 0);
  EXPECT_THAT(GradientRamp::Build({}).colors, testing::Each(0));
}

TEST(GradientRamp, CrowdedStopsGiveOnlyTheirOwnColors) {
  const Rgba8 dim = {200, 0, 0, 255};
  const GradientRamp ramp = GradientRamp::Build({3, {100, 100, 101}, {kGreenStop, kGreenStop, dim}});
  EXPECT_THAT(ramp.colors, testing::Each(testing::AnyOf(kGreenStop.ToPixel(), dim.ToPixel())));
}

TEST(GradientRampCache, EqualStopsShareARampWhileItIsHeld) {
  auto cache = std::make_unique<GradientRampCache>();
  const auto first = cache->Acquire({1, {0}, {kRedStop}}, GradientInterpolation::Srgb);
  EXPECT_EQ(cache->Acquire({1, {0, 9}, {kRedStop, kGreenStop}}, GradientInterpolation::Srgb), first);
  EXPECT_NE(cache->Acquire({1, {0}, {kRedStop}}, GradientInterpolation::LinearRgb), first);
  EXPECT_NE(cache->Acquire({}, GradientInterpolation::Srgb), first);
  EXPECT_EQ(cache->Size(), 1u);
  cache.reset();
  EXPECT_EQ(first->colors[0], 0xFFFF0000);
}

}  // namespace
}  // namespace lirra::test
