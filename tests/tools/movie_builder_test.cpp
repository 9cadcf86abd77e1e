// The expected bytes are written out by hand, so that builder and player cannot agree on a mistake.

#include <gmock/gmock.h>
#include <zlib.h>

#include "movie_builder/movie.h"

namespace lirra::build {
namespace {

// Blanks only separate fields.
Bytes FromBits(std::string_view bits) {
  Bytes bytes;
  size_t position = 0;
  for (char bit : bits) {
    if (bit != '0' && bit != '1') continue;
    bytes.resize(position / 8 + 1);
    bytes.back() |= (bit - '0') << (7 - position++ % 8);
  }
  return bytes;
}

Bytes Joined(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

template <typename Character>
Bytes BodyOf(const Character& character) {
  Writer out;
  character.Write(out);
  return out.Data();
}

Bytes InflateFrom(const Bytes& bytes, size_t start) {
  Bytes plain(1024);
  uLongf size = plain.size();
  EXPECT_EQ(uncompress(plain.data(), &size, bytes.data() + start, bytes.size() - start), Z_OK);
  plain.resize(size);
  return plain;
}

constexpr double kTwip = 0.05;

TEST(MovieBuilder, PacksRecords) {
  EXPECT_EQ(Writer().Put(Box{-kTwip, 0, 3 * kTwip, kTwip}).Data(), FromBits("00011 111 011 000 001"));
  EXPECT_EQ(Writer().Put(Matrix{.b = 1.0 / 65536, .tx = -2 * kTwip}).Data(), FromBits("0 1 00010 01 00 00010 10 00"));
  EXPECT_EQ(Writer().Put(ColorTransform{.greenOffset = -1}, false).Data(),
            FromBits("1 0 1111 000000000000000 111111111111111 000000000000000"));
}

TEST(MovieBuilder, WritesShapesWithEveryKindOfRecord) {
  Shape shape(TagCode::Shape);
  shape.SetBounds({}).With(0x010203).MoveTo(kTwip, 0).LineTo(kTwip, 3 * kTwip);
  shape.NewStyles().WithStroke({.width = 1, .fill = 0x040506}).CurveTo(0, 3 * kTwip, 0, 2 * kTwip);
  EXPECT_EQ(BodyOf(shape), Joined({{0, 1, 0, 1, 2, 3, 0, 0x10},
                                   FromBits("0 00101 00010 01 00 1   11 0001 0 1 011   0 10100 0"),
                                   {0, 1, 20, 0, 4, 5, 6, 0x01},
                                   FromBits("0 01000 1   10 0000 11 00 00 11   0 00000")}));
}

TEST(MovieBuilder, WritesTheStylesOfMorphsInPairs) {
  const Stroke stroke{.width = 1,
                      .fill = BitmapFill{.bitmap = 7, .matrix = Scaled(kTwip, kTwip), .repeats = true},
                      .startCap = Stroke::Cap::Square,
                      .endCap = Stroke::Cap::None,
                      .join = Stroke::Join::Miter,
                      .noVerticalScale = true};
  const Gradient red{.type = Gradient::Type::Focal, .stops = {{1, 0xFF0000}}, .spread = Gradient::Spread::Repeat};
  const Gradient blue{.stops = {{2, {0x0000FF, 9}}}, .focalPoint = -1};
  EXPECT_EQ(BodyOf(Morph(Shape().With(red).WithStroke(stroke), Shape().With(blue).WithStroke(stroke))),
            Joined({{0, 0, 0, 0, 0, 35, 0, 0, 0},
                    {1, 0x13, 0, 0, 0x81, 1, 255, 0, 0, 255, 2, 0, 0, 255, 9, 0, 0, 0, 0xFF},
                    {1, 20, 0, 20, 0, 0xAA, 0x01, 0, 3, 0x42, 7, 0, 0, 0},
                    {0x11, 0, 0, 0}}));
}

TEST(MovieBuilder, PadsAndPremultipliesBitmapRows) {
  const Bytes indexed = BodyOf(Bitmap::FromIndices(3, 2, {0x000000, 0xFFFFFF}, {1, 0, 1, 0, 1, 1}, 1));
  EXPECT_EQ(Bytes(indexed.begin(), indexed.begin() + 6), (Bytes{0, 3, 0, 2, 0, 1}));
  EXPECT_EQ(InflateFrom(indexed, 6), (Bytes{0, 0, 0, 255, 255, 255, 0xA0, 0, 0, 0, 0x60, 0, 0, 0}));
  EXPECT_EQ(InflateFrom(BodyOf(Bitmap::FromColors(1, 1, {{0xFF0000, 51}})), 5), (Bytes{51, 51, 0, 0}));
  EXPECT_EQ(InflateFrom(BodyOf(Bitmap::FromColors15(1, 1, {0xFF0008})), 5), (Bytes{0x7C, 0x01, 0, 0}));
}

TEST(MovieBuilder, WritesFontTablesInCodeOrder) {
  Font font{.name = "F", .isBold = true, .ascent = 3, .descent = 1};
  font.glyphs[u'b'] = {Shape().LineTo(1, 0), 5};
  font.glyphs[u'a'] = {Shape(), 4};
  font.kerning[{u'a', u'b'}] = -2;
  EXPECT_EQ(BodyOf(font), Joined({{0x85, 1, 1, 'F', 2, 0, 6, 0, 8, 0, 12, 0, 0x10, 0, 0x10},
                                  FromBits("0 00010 1   11 0000 0 0 01   0 00000"),
                                  {'a', 0, 'b', 0, 3, 0, 1, 0, 0, 0, 4, 0, 5, 0, 0},
                                  FromBits("00010 00 01 00 00"),
                                  {1, 0, 'a', 0, 'b', 0, 0xFE, 0xFF}}));
}

TEST(MovieBuilder, TakesOutlinesFromAnInstalledFont) {
  const Font font = Font::Installed("DejaVu Sans", u"AVg");
  EXPECT_NEAR(font.glyphs.at(u'A').advance, 700, 1);
  EXPECT_NEAR(font.glyphs.at(u'A').outline.Bounds().top, -746, 1);
  EXPECT_GT(font.glyphs.at(u'g').outline.Bounds().bottom, 200);
  EXPECT_LT(font.kerning.at({u'A', u'V'}), 0);
}

TEST(MovieBuilder, ChainsTheHandlersOfAButton) {
  Button button;
  button.Show(Button::kUp, 5, {.filters = {Blur{1, 2, 3}}, .blendMode = 4});
  button.On(Button::kPress, "play()").On(Button::Key(1), "stop()");
  EXPECT_EQ(BodyOf(button), Joined({{0, 22, 0, 0x31, 5, 0, 1, 0, 0, 0x3C},
                                    {1, 1, 0, 0, 1, 0, 0, 0, 2, 0, 0x18, 4, 0},
                                    {6, 0, 4, 0, 0x06, 0, 0, 0, 0, 2, 0x07, 0}}));
}

TEST(MovieBuilder, CompressesEverythingAfterTheLength) {
  Movie movie;
  movie.Script("stop()");
  const Bytes plain = movie.Build();
  movie.header.isCompressed = true;
  const Bytes packed = movie.Build();
  EXPECT_EQ(Bytes(packed.begin(), packed.begin() + 8), (Bytes{'Z', 'R', 'L', 8, uint8_t(plain.size()), 0, 0, 0}));
  EXPECT_EQ(InflateFrom(packed, 8), Bytes(plain.begin() + 8, plain.end()));
}

}  // namespace
}  // namespace lirra::build
