// Image files on their way to the window: loaded in place of a movie, or stored in the tags of one.

#include <gmock/gmock.h>

#include "bitmap/codecs/image_files.h"
#include "player/movie/character_record.h"
#include "player/movie/movie.h"
#include "render/raster/bitmap_buffer.h"
#include "support/test_player.h"

namespace lirra {
namespace {

constexpr uint32_t kStageColor = 0xFFFFFF;

ImageFile GrayPng(int width) {
  return WritePng({width, 64, PNG_COLOR_TYPE_GRAY, 8}, [](int, int) { return 0x40; });
}

ImageFile PlainGif() {
  return WriteGif({64, 64, 0, 0, 64, 64, 4}, [](int, int) { return 2; });
}

TEST(ImageLoad, ShowsInTheClipWhenItsVersionKnowsTheKind) {
  const struct {
    int version;
    ImageFile file;
    uint32_t color;
  } cases[] = {{6, WriteJpeg(JCS_GRAYSCALE, {100}), 0x646464},
               {8, WriteJpeg(JCS_GRAYSCALE, {100}), 0x646464},
               {8, GrayPng(64), 0x404040},
               {8, PlainGif(), 0x02FD07},
               {7, GrayPng(64), kStageColor},
               {7, PlainGif(), kStageColor}};
  for (const auto& c : cases) {
    SCOPED_TRACE(&c - cases);
    TestPlayer player;
    player.WriteFile("image", c.file);
    player.PlayScript("createEmptyMovieClip('c', 1); c._x = 10; c.loadMovie('image'); stop();", c.version);
    player.RunFrames(3);
    EXPECT_EQ(player.Pixel(10, 0), c.color);
    EXPECT_EQ(player.Pixel(73, 63), c.color);
    EXPECT_EQ(player.Pixel(9, 30), kStageColor);
    EXPECT_EQ(player.Pixel(74, 30), kStageColor);
    const bool warned = player.TakeWarnings().find("Not a known player download type") != std::string::npos;
    EXPECT_EQ(warned, c.color == kStageColor);
  }
}

TEST(ImageLoad, AWideJpegIsCutAndAnImageWithoutASizeFails) {
  TestPlayer player({.windowSize = Point{100, 100}});
  ASSERT_TRUE(player.Load(WriteJpeg(JCS_GRAYSCALE, {100}, JpegStream::Whole, 4000)));
  EXPECT_EQ(player.rootMovie->frameRect, (Rect{0, 2880 * 20, 0, 64 * 20}));

  ImageFile headless = GrayPng(64);
  headless.resize(12);
  EXPECT_FALSE(player.Load(headless));
}

TEST(ImageTags, EachFormIsDrawnEvenAfterABrokenOneFreedTheIdleBitmaps) {
  const build::Bytes halfAlpha(64 * 64, 128);
  const struct {
    build::Bitmap bitmap;
    uint32_t color;
  } cases[] = {
      {build::Bitmap::FromJpegWithoutTables(WriteJpeg(JCS_GRAYSCALE, {50}, JpegStream::ImageOnly)), 0x323232},
      {build::Bitmap::FromImage(WriteJpeg(JCS_GRAYSCALE, {100})), 0x646464},
      {build::Bitmap::FromImage(GrayPng(64)), 0x404040},
      {build::Bitmap::FromImage(PlainGif()), 0x02FD07},
      // Its color exceeds its alpha, and is lowered to that.
      {build::Bitmap::FromJpegWithAlpha(WriteJpeg(JCS_GRAYSCALE, {200}), halfAlpha), 0x808080}};
  build::Movie movie({.background = 0x000000});
  movie.SharedJpegTables(WriteJpeg(JCS_GRAYSCALE, {0}, JpegStream::TablesOnly));
  int depth = 0;
  const auto show = [&](const build::Bitmap& bitmap) {
    const build::Id shape =
        movie.Define(build::Shape::Rectangle({0, 0, 10, 10}, build::BitmapFill{movie.Define(bitmap)}));
    movie.Place(depth + 1, shape, {.matrix = build::At(depth * 10, 0)});
    ++depth;
  };
  for (const auto& c : cases) show(c.bitmap);
  show(build::Bitmap::FromImage(build::Bytes{0xFF, 0xD8, 1, 2, 3}));
  TestPlayer player;
  player.Play(movie);
  player.SetQuality(QualityLevel::Medium);
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(player.Pixel(i * 10 + 5, 5), cases[i].color) << i;
}

TEST(ImageTags, AnImageOnTheSharedTablesIsTriedAgainWithTheIdleBitmapsFreed) {
  build::Movie movie;
  movie.SharedJpegTables(WriteJpeg(JCS_GRAYSCALE, {0}, JpegStream::TablesOnly));
  const build::Id good = movie.Define(
      build::Bitmap::FromJpegWithoutTables(WriteJpeg(JCS_GRAYSCALE, {50}, JpegStream::ImageOnly)));
  const build::Id broken = movie.Define(build::Bitmap::FromJpegWithoutTables(build::Bytes{0xFF, 0xD8, 1, 2}));
  TestPlayer player({.draw = false});
  player.Play(movie);
  CharacterRecord& shown = *player.rootMovie->FindCharacter(good);
  ASSERT_TRUE(shown.DecodeBitmap());
  EXPECT_FALSE(player.rootMovie->FindCharacter(broken)->DecodeBitmap());
  EXPECT_FALSE(shown.As<BitmapCharacter>()->pixels.HasPixels());
  const BitmapBuffer* again = shown.DecodeBitmap();
  ASSERT_TRUE(again);
  EXPECT_EQ(again->SampleNearestClamped(0, 0), 0xFF323232u);
}

}  // namespace
}  // namespace lirra
