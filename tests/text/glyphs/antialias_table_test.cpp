#include "text/glyphs/antialias_table.h"

#include <gtest/gtest.h>

namespace lirra {
namespace {

TEST(AntialiasTable, InterpolatesBetweenTheRowsOfOneShade) {
  const AntialiasTable table{.fontName = "f",
                             .rows = {{20, TextShade::Dark, {3, -3}},
                                      {20, TextShade::Dark, {5, -5}},
                                      {15, TextShade::Light, {9, -9}},
                                      {10, TextShade::Dark, {1, -1}}}};
  const std::pair<float, float> insideBySize[] = {{4, 1}, {10, 1}, {15, 2}, {20, 5}, {90, 5}};
  for (const auto& [size, inside] : insideBySize)
    EXPECT_EQ(table.Interpolate(size, TextShade::Dark), (GlyphCutoffs{inside, -inside})) << size;
  EXPECT_EQ(table.Interpolate(1, TextShade::Light), (GlyphCutoffs{9, -9}));
  EXPECT_FALSE(AntialiasTable().Interpolate(10, TextShade::Dark));
}

TEST(AntialiasTable, BuiltInRowsAreGivenInPoints) {
  const auto arial = FindAntialiasTable(BuiltInAntialiasTables(), "Arial", AntialiasStyle::Normal);
  EXPECT_NEAR(arial->Interpolate(16, ShadeOf(0xFFFFFFFF))->inside, 0.44, 1e-5);
  EXPECT_NEAR(arial->Interpolate(16, ShadeOf(0xFFC0C0C0))->inside, 0.56, 1e-5);
  EXPECT_FALSE(FindAntialiasTable(BuiltInAntialiasTables(), "Arial", AntialiasStyle::Bold));
}

TEST(AntialiasTable, BoldItalicStandsInForAnyStyleButNormal) {
  const AntialiasTableList list{
      std::make_shared<AntialiasTable>(AntialiasTable{"f", AntialiasStyle::BoldItalic}),
      std::make_shared<AntialiasTable>(AntialiasTable{"f", AntialiasStyle::Italic})};
  EXPECT_EQ(FindAntialiasTable(list, "f", AntialiasStyle::Bold), list[0]);
  EXPECT_EQ(FindAntialiasTable(list, "f", AntialiasStyle::Italic), list[1]);
  EXPECT_FALSE(FindAntialiasTable(list, "f", AntialiasStyle::Normal));
}

TEST(AntialiasTable, SharpnessNarrowsAndThicknessWidensUpToALimit) {
  for (const float amount : {400.0f, 1000.0f}) {
    EXPECT_NEAR(AdjustCutoffs({}, 10, 0, amount).inside, -0.2, 1e-6);
    EXPECT_NEAR(AdjustCutoffs({}, 10, 0, amount).outside, 0.2, 1e-6);
    EXPECT_NEAR(AdjustCutoffs({}, 10, amount, 0).inside, -0.2, 1e-6);
    EXPECT_NEAR(AdjustCutoffs({}, 10, amount, 0).outside, -0.2, 1e-6);
  }
}

}  // namespace
}  // namespace lirra
