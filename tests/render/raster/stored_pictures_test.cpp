// Pictures of busy random scenes, held to the checksums that they had when they were known to be right. Any
// change to how the rasteriser organises its work must leave every pixel as it was.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "render/raster/canvas.h"

namespace lirra::test {
namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 180;

uint64_t Checksum(const DibBitmap& picture) {
  uint64_t hash = 0xCBF29CE484222325;
  for (int y = 0; y < picture.Height(); ++y) {
    for (int x = 0; x < picture.Width(); ++x) {
      hash = (hash ^ picture.Row32(y)[x]) * 0x100000001B3;
    }
  }
  return hash;
}

// As DrawScene does, at any factor and within any clip, over what was there before.
uint64_t Draw(const Scene& scene, int factor, const Rect* clip = nullptr) {
  const auto target = DibBitmap::CreateForDisplay(scene.width, scene.height);
  for (int y = 0; y < scene.height; ++y) {
    for (int x = 0; x < scene.width; ++x) target->Row32(y)[x] = 0xFF000000u | (x * 0x10309u + y * 0x70503u);
  }
  RasterContext context;
  context.smoothBitmaps = true;
  context.targetValid = clip != nullptr;
  context.Attach(*target, clip, factor);
  FillList fills;
  for (const SceneShape& shape : scene.shapes) {
    RasterFill& fill = AddFill(fills, &context);
    SetUpFill(fill, shape);
    context.AddEdges(TraceShape(shape, fill, factor), fill);
  }
  context.Paint();
  return Checksum(*target);
}

struct StoredPicture {
  const char* scene;
  int factor;
  uint64_t checksum;
  uint64_t clippedChecksum;
};

Scene MakeScene(const std::string& name) {
  SceneMaker maker(kWidth, kHeight);
  if (name == "rectangles") return maker.SmallRectangles(1500);
  if (name == "blobs") return maker.TranslucentBlobs(80);
  if (name == "blobs on gradient") return maker.BlobsOnGradient(80);
  if (name == "strokes") return maker.Strokes(80);
  if (name == "polylines") return maker.Polylines(30);
  if (name == "gradients") return maker.Gradients(12);
  if (name == "full-screen gradients") return maker.FullScreenGradients(4);
  return maker.Bitmaps(4);
}

TEST(StoredPictures, RandomScenesKeepEveryPixel) {
  const Rect clip = {37, 251, 23, 141};
  const StoredPicture kPictures[] = {
      {"rectangles", 1, 0x0CBEB446FAFACD96, 0x3BF53A09BBDFA8B0},
      {"rectangles", 2, 0x427C77464B34EDEB, 0xD226B3DF0C4F72AB},
      {"rectangles", 4, 0x01F677A9717DC023, 0x10F0E458F11E4B3E},
      {"blobs", 1, 0xF617C2710A748AE7, 0x28C35B654DB48E76},
      {"blobs", 4, 0xDBDB382399BB48FA, 0x47AC4159FE6099D4},
      {"blobs on gradient", 4, 0x684309F2DA321075, 0x61BCB454652007B0},
      {"strokes", 2, 0x6B7A3EC9C008CC02, 0x149A22BDB233D4D2},
      {"strokes", 4, 0xF0FB22928C90EE5F, 0xB858B3C0B68B41BA},
      {"polylines", 4, 0xA7152ABFED3F42AD, 0x0FF4AE2FA0C46825},
      {"gradients", 4, 0x5DD46BCD480B3217, 0x3A4BA69A5DC56376},
      {"full-screen gradients", 4, 0x4D042F1B2A57E0E9, 0x983EE84D5ED2DAF5},
      {"bitmaps", 1, 0x354655F6775EF314, 0xF4A73040F144AC41},
      {"bitmaps", 4, 0x210EBDECF788A2FD, 0xBAB13E63128DF179},
  };
  for (const StoredPicture& picture : kPictures) {
    const Scene scene = MakeScene(picture.scene);
    SCOPED_TRACE(std::string(picture.scene) + " at factor " + std::to_string(picture.factor));
    EXPECT_EQ(Draw(scene, picture.factor), picture.checksum);
    EXPECT_EQ(Draw(scene, picture.factor, &clip), picture.clippedChecksum);
  }
}

}  // namespace
}  // namespace lirra::test
