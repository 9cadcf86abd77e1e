#include <gtest/gtest.h>

#include "movie_builder/font.h"
#include "movie_builder/writer.h"
#include "render/raster/raster_fill.h"
#include "render/shapes/shape_builder.h"
#include "render/shapes/shape_parser.h"

namespace lirra {
namespace {

// What reading the outline under the whole matrix gives.
EdgeList ReadInPlace(std::span<const uint8_t> outline, const Matrix& matrix, RasterFill& fill,
                     const EdgeBuilder::Settings& settings) {
  EdgeList edges;
  ShapeParser parser(outline, matrix);
  EdgeBuilder builder(edges, settings);
  parser.ReadIndexBits();
  for (auto record = parser.NextRecord(); record && !record->hasNewStyles; record = parser.NextRecord()) {
    if (record->isEdge) builder.AddCurve(parser.Edge().plain);
    if (record->changesFills) {
      builder.SetFills(parser.Fill0() == 1 ? &fill : nullptr, parser.Fill1() == 1 ? &fill : nullptr,
                       EdgeRule::NonZero);
    }
  }
  return edges;
}

TEST(GlyphPath, PlacedAtAnyTranslationItGivesTheEdgesOfReadingItThere) {
  const build::Font font = build::Font::Installed("Liberation Sans", u"S@g");
  RasterFill fill;
  const EdgeBuilder::Settings settings{.version = 8, .factor = 4};
  const Matrix linears[] = {Matrix::ScaleFixed(1'531, 1'531), Matrix::ScaleFixed(-2'011, 977),
                            Matrix::FromFloat(0.0213, 0.0071, -0.0069, 0.0197),
                            Matrix::ScaleFloat(0.37, 0.37)};
  // The last lies out of the edges' range.
  const Point translations[] = {{0, 0},          {1, -1},         {-7, 13},
                                {4'001, -3'999}, {-1'235, 6'789}, {40'001, -39'999}};
  for (const auto& [code, glyph] : font.glyphs) {
    build::Writer out;
    glyph.outline.WriteGlyph(out, 1);
    const std::span<const uint8_t> outline(out.Data());
    for (const Matrix& linear : linears) {
      const ShapeBuilder::GlyphPath path = ShapeBuilder::ReadGlyph(outline, linear);
      for (const Point at : translations) {
        Matrix matrix = linear;
        matrix.tx = at.x;
        matrix.ty = at.y;
        const EdgeList expected = ReadInPlace(outline, matrix, fill, settings);
        EdgeList placed;
        ShapeBuilder::BuildGlyph(path, at, fill, placed, settings);
        if (at.x == 0) {
          ASSERT_FALSE(expected.empty());
        }
        ASSERT_EQ(placed.size(), expected.size()) << static_cast<int>(code) << " at " << at.x << ", " << at.y;
        for (size_t i = 0; i < placed.size(); ++i) {
          EXPECT_EQ(placed[i].ToCurve(), expected[i].ToCurve()) << static_cast<int>(code) << " edge " << i;
          EXPECT_EQ(placed[i].direction, expected[i].direction);
          EXPECT_EQ(placed[i].fill0, expected[i].fill0);
          EXPECT_EQ(placed[i].fill1, expected[i].fill1);
        }
      }
    }
  }
}

}  // namespace
}  // namespace lirra
