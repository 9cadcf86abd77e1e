#include "text/glyphs/glyph_image.h"

#include <gmock/gmock.h>

#include <numbers>

#include "text/glyphs/distance_field_glyph.h"
#include "text/glyphs/glyph_placement.h"
#include "text/glyphs/sample_outlines.h"

namespace lirra {
namespace {

using ::testing::ElementsAre;

constexpr GlyphCutoffs kOnePixelRamp{0.5f, -0.5f};
// At a size of 10.24, a hundred font units make a pixel.
constexpr double kBarSize = 10.24;

struct RenderedBar {
  RenderedBar(double width, double height, GlyphRenderParameters parameters) {
    const auto field = DistanceFieldGlyph::Build(BarOutline(130, width * 100, height * 100), 7);
    parameters.size = kBarSize;
    placement = GlyphPlacement::Compute(field->Frame(), parameters).value();
    image = GlyphImage::Rasterize(*field, placement, kOnePixelRamp);
  }

  // The values that are not nearly 0 along the middle row or column, in tenths.
  std::vector<int> Profile(bool across) const {
    std::vector<int> profile;
    int column = 0;
    for (int x = 0; x < image.width; ++x)
      column = At(x, image.height / 2) > At(column, image.height / 2) ? x : column;
    for (int i = 0; i < (across ? image.width : image.height); ++i) {
      const int tenths = ((across ? At(i, image.height / 2) : At(column, i)) * 10 + 127) / 255;
      if (tenths != 0) profile.push_back(tenths);
    }
    return profile;
  }
  int At(int x, int y) const { return image.pixels[y * image.width + x]; }

  GlyphPlacement placement;
  GlyphCoverage image;
};

TEST(GlyphImage, FittingPutsStemsAndHeightsOnWholePixelsAtAnyPosition) {
  for (const double x : {0.0, 10.375, -3.75}) {
    const RenderedBar bar(1.4, 3.25, {.position = {x, -20}, .gridFit = GridFit::Pixel});
    EXPECT_THAT(bar.Profile(true), ElementsAre(10)) << x;
    // The ramp is as wide as the mean of the two stretches, so it reaches a little further up and down.
    EXPECT_THAT(bar.Profile(false), ElementsAre(1, 9, 10, 10, 9, 1)) << x;
    EXPECT_NEAR(bar.placement.fit.stretch, 1 / 1.4, 1e-6);
  }
  EXPECT_THAT(RenderedBar(1, 3.1, {.gridFit = GridFit::Pixel}).Profile(false), ElementsAre(10, 10, 10));
  EXPECT_NEAR(RenderedBar(1.4, 7, {.gridFit = GridFit::SubPixel}).placement.fit.stretch, 4.0 / 3 / 1.4, 1e-6);
}

TEST(GlyphImage, CoverageRisesInAStraightLineBetweenTheCutoffs) {
  // The left side runs through the centers of pixels, and the right side a fifth of a pixel past them.
  EXPECT_THAT(RenderedBar(2.2, 7, {.position = {0.7, 0}}).Profile(true), ElementsAre(5, 10, 7));
}

TEST(GlyphImage, AQuarterTurnLaysTheGlyphDownToTheLeftOfItsPen) {
  const RenderedBar bar(
      2, 7, {.position = {100.5, 50.2}, .rotation = std::numbers::pi / 2, .gridFit = GridFit::Pixel});
  Box2 ink;
  for (int y = 0; y < bar.image.height; ++y) {
    for (int x = 0; x < bar.image.width; ++x) {
      if (bar.At(x, y) > 200) ink.Add(Vec2{1.0 * bar.placement.left + x, 1.0 * bar.placement.bottom + y});
    }
  }
  EXPECT_EQ(ink.low, (Vec2{94, 52}));
  EXPECT_EQ(ink.high, (Vec2{100, 53}));
}

TEST(GlyphImage, SubPixelImagesFadeByStripeAndSkipOnlyEmptyPixels) {
  const RenderedBar bar(2, 7, {.subPixel = true, .gridFit = GridFit::Pixel});
  const uint8_t* row = &bar.image.pixels[bar.image.height / 2 * bar.image.width * sizeof(Pixel)];
  std::vector<Pixel> painted;
  int inked = 0;
  for (int x = 0; x < bar.image.width; ++x) inked += (LoadFromRow<Pixel>(row, x) & 0xFFFFFF) != 0;
  for (int x = 0; x < bar.image.width; x += 1 + AlphaOf(LoadFromRow<Pixel>(row, x))) {
    if (LoadFromRow<Pixel>(row, x) & 0xFFFFFF) painted.push_back(LoadFromRow<Pixel>(row, x));
  }
  ASSERT_EQ(inked, 4);
  ASSERT_EQ(painted.size(), 4u);
  EXPECT_GT(BlueOf(painted.front()), RedOf(painted.front()));
  EXPECT_GT(RedOf(painted.back()), BlueOf(painted.back()));
}

TEST(GlyphPlacement, RefusesWhatHasNoAreaOrDoesNotFitSixteenBits) {
  const GlyphFrame frame = GlyphFrame::Of(BarOutline(0, 100, 700));
  const GlyphRenderParameters refused[] = {{.size = 0},
                                           {.size = 10, .scale = {0, 0}},
                                           {.size = 10, .scale = {1e4, 1}},
                                           {.position = {0, -40000}, .size = 10},
                                           {.position = {std::nan(""), 0}, .size = 10}};
  for (const GlyphRenderParameters& parameters : refused)
    EXPECT_FALSE(GlyphPlacement::Compute(frame, parameters));
}

TEST(AlignmentZone, NumbersHaveNoImpliedLeadingOne) {
  EXPECT_EQ(AlignmentZone::DecodeFloat16(0x4000), 0);
  EXPECT_EQ(AlignmentZone::DecodeFloat16(0x4200), 0.5f);
  EXPECT_EQ(AlignmentZone::DecodeFloat16(0xBD00), -0.125f);
}

}  // namespace
}  // namespace lirra
