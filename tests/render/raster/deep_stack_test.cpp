// Pictures where many translucent fills lie over each other, mixed with clips, gradients and blend groups, at
// every factor and on targets that fold plain colours and that do not. Their checksums were taken from the
// straightforward walk of every active fill at every change, so any change in how the sweep keeps its fills
// must leave each of these pixels as it was.
#include <gtest/gtest.h>

#include "render/raster/blend_stack.h"
#include "render/raster/canvas.h"

namespace lirra::test {
namespace {

constexpr int kPageWidth = 160;
constexpr int kPageHeight = 96;

uint64_t BytesChecksum(const DibBitmap& bitmap) {
  uint64_t hash = 0xCBF29CE484222325;
  for (int y = 0; y < bitmap.Height(); ++y) {
    const uint8_t* row = bitmap.Row(y);
    for (int i = 0; i < bitmap.RowBytes(); ++i) hash = (hash ^ row[i]) * 0x100000001B3;
  }
  return hash;
}

// Strokes across the page, blobs and gradients; when mixed, some shapes are clipped and some in multiplying
// groups.
void DrawDeepScene(Canvas& canvas, int factor, int count, bool mixed) {
  SceneMaker maker(kPageWidth * factor / kSceneFactor, kPageHeight * factor / kSceneFactor);
  const Scene lines = maker.Polylines(count);
  const Scene blobs = maker.TranslucentBlobs(count / 4);
  const Scene gradients = maker.Gradients(count / 4);  // Of which the even ones are translucent.
  canvas.Add(canvas.Whole(), kWhite);
  RasterFill* clip = nullptr;
  for (int i = 0; i < count; ++i) {
    const SceneShape& shape = i % 8 == 3   ? gradients.shapes[i / 8 * 2]
                              : i % 4 == 1 ? blobs.shapes[i / 4]
                                           : lines.shapes[i];
    if (!mixed) {
    } else if (i % 16 == 5) {
      clip = &canvas.NewFill(FillKind::Clip);
      canvas.context.AddEdges(
          TraceShape({blobs.shapes[(i / 4 + 1) % blobs.shapes.size()].path}, *clip, factor), *clip);
    } else if (i % 16 == 13) {
      clip = nullptr;
    }
    RasterFill& fill = canvas.NewFill(FillKind::Solid);
    SetUpFill(fill, shape);
    BlendStack group;
    const bool grouped = mixed && i % 32 >= 24;
    if (grouped) {
      group.Push(i % 2 ? BlendMode::Multiply : BlendMode::Normal);
      canvas.context.StampLayer(&group);
      group.Push(BlendMode::Normal);
    }
    canvas.context.AddEdges(TraceShape(shape, fill, factor), fill, i % 3 == 0 ? clip : nullptr,
                            grouped ? &group : nullptr);
  }
  canvas.context.Flush();
}

struct DeepCase {
  int factor;
  PixelFormat format;
  int version;
  int count;
  bool mixed;
  uint64_t checksum;
};

// Each picture is a test of its own, as the deepest take long under the race checker.
class DeepStacks : public testing::TestWithParam<DeepCase> {};

TEST_P(DeepStacks, PicturesStayAsTheyWere) {
  const DeepCase& test = GetParam();
  Canvas canvas(kPageWidth, kPageHeight, test.factor, test.format, test.version);
  DrawDeepScene(canvas, test.factor, test.count, test.mixed);
  EXPECT_EQ(BytesChecksum(*canvas.bitmap), test.checksum)
      << "factor " << test.factor << " format " << static_cast<int>(test.format) << " version "
      << test.version << " count " << test.count << " mixed " << test.mixed;
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, DeepStacks,
    testing::Values(DeepCase{4, PixelFormat::Rgb32, 8, 400, false, 7236313831931272747u},
                    DeepCase{4, PixelFormat::Rgb32, 7, 400, false, 11461900206820348922u},
                    DeepCase{4, PixelFormat::Rgb565, 8, 400, false, 13509017979799024950u},
                    DeepCase{4, PixelFormat::Rgb32, 8, 1200, false, 4722314835693383039u},
                    DeepCase{1, PixelFormat::Rgb32, 8, 1200, false, 12948856347588294346u},
                    DeepCase{4, PixelFormat::Rgb32, 8, 400, true, 2697939053454049172u},
                    DeepCase{4, PixelFormat::Rgb32, 7, 400, true, 4189317663373331541u},
                    DeepCase{4, PixelFormat::Rgb565, 8, 400, true, 2341339957798820542u},
                    DeepCase{2, PixelFormat::Rgb32, 8, 400, true, 8076277216994220428u},
                    DeepCase{1, PixelFormat::Rgb32, 8, 400, true, 13832255903689615350u},
                    DeepCase{4, PixelFormat::Rgb32, 8, 1200, true, 8899286322551230548u},
                    DeepCase{1, PixelFormat::Rgb32, 8, 1200, true, 8971744564909910517u}));

// Hundreds of translucent boxes on one spot seen through masks: one for all, one each, or eight nested ones.
struct MaskedCase {
  Scene (SceneMaker::*make)(int);
  int factor;
  PixelFormat format;
  int version;
  uint64_t checksum;
};

class MaskedDeepStacks : public testing::TestWithParam<MaskedCase> {};

TEST_P(MaskedDeepStacks, PicturesStayAsTheyWere) {
  const MaskedCase& test = GetParam();
  // As wide as 1024 sub-pixels, so that 450 boxes, each narrower than the last, fit.
  const int width = 1024 / test.factor;
  constexpr int kHeight = 16;
  Canvas canvas(width, kHeight, test.factor, test.format, test.version);
  const Scene scene =
      (SceneMaker(width * test.factor / kSceneFactor, kHeight * test.factor / kSceneFactor).*test.make)(450);
  canvas.Add(canvas.Whole(), kWhite);
  std::vector<const RasterFill*> made;
  for (const SceneShape& shape : scene.shapes) {
    RasterFill& fill = canvas.NewFill(shape.mask ? FillKind::Clip : FillKind::Solid);
    if (!shape.mask) SetUpFill(fill, shape);
    canvas.context.AddEdges(TraceShape(shape, fill, test.factor), fill,
                            shape.clip < 0 ? nullptr : made[shape.clip]);
    made.push_back(&fill);
  }
  canvas.context.Flush();
  EXPECT_EQ(BytesChecksum(*canvas.bitmap), test.checksum);
}

constexpr auto kOneMask = &SceneMaker::BoxesInOneMask;
constexpr auto kOwnMasks = &SceneMaker::BoxesInOwnMasks;
constexpr auto kNestedMasks = &SceneMaker::BoxesInNestedMasks;

INSTANTIATE_TEST_SUITE_P(
    Pictures, MaskedDeepStacks,
    testing::Values(MaskedCase{kOneMask, 4, PixelFormat::Rgb32, 8, 1623828104526022949u},
                    MaskedCase{kOneMask, 4, PixelFormat::Rgb32, 7, 4794772229244764453u},
                    MaskedCase{kOneMask, 4, PixelFormat::Rgb565, 8, 9818401083018151761u},
                    MaskedCase{kOneMask, 1, PixelFormat::Rgb32, 8, 495866414485080869u},
                    MaskedCase{kOwnMasks, 4, PixelFormat::Rgb32, 8, 13222874709929422117u},
                    MaskedCase{kOwnMasks, 4, PixelFormat::Rgb32, 7, 4467406576406118661u},
                    MaskedCase{kOwnMasks, 4, PixelFormat::Rgb565, 8, 9559979308410063525u},
                    MaskedCase{kOwnMasks, 1, PixelFormat::Rgb32, 8, 18272842990912357061u},
                    MaskedCase{kNestedMasks, 4, PixelFormat::Rgb32, 8, 633707934670767517u},
                    MaskedCase{kNestedMasks, 4, PixelFormat::Rgb32, 7, 2966130067913084933u},
                    MaskedCase{kNestedMasks, 4, PixelFormat::Rgb565, 8, 3701397815779864857u},
                    MaskedCase{kNestedMasks, 1, PixelFormat::Rgb32, 8, 14009632462869850533u}));

// The scenes that are timed beside other rasterisers, at a quarter of their area.
TEST(TimedScenes, StayAsTheyWere) {
  struct Case {
    Scene (SceneMaker::*make)(int);
    int count;
    uint64_t checksum;
  };
  const Case cases[] = {
      {&SceneMaker::TranslucentBlobs, 250, 16430933744803900689u},
      {&SceneMaker::SmallRectangles, 5000, 13659567027955027914u},
      {&SceneMaker::FullScreenGradients, 10, 17077138503090202180u},
      {&SceneMaker::Polylines, 125, 12305001019274893238u},
      {&SceneMaker::Bitmaps, 6, 13591309828138692856u},
  };
  for (const Case& test : cases) {
    const Scene scene = (SceneMaker(640, 360).*test.make)(test.count);
    const auto target = DibBitmap::CreateForDisplay(scene.width, scene.height);
    RasterContext context;
    DrawScene(scene, context, *target);
    EXPECT_EQ(BytesChecksum(*target), test.checksum) << &test - cases;
  }
}

// A fill behind a clip that is itself clipped comes into a deep stack before any edge of either clip has
// come, in a pass with far fewer fills than the one before: the outer clip still has its number from then.
TEST(DeepStackClips, AClipWhoseEdgesHaveNotComeIsOff) {
  constexpr int kSide = 64;
  constexpr int kSub = kSide * 4;
  Canvas canvas(kSide, kSide, 4, PixelFormat::Rgb32);
  canvas.context.paintThreads = 1;
  RasterFill& outer = canvas.NewFill(FillKind::Clip);
  RasterFill& inner = canvas.NewFill(FillKind::Clip);
  std::vector<RasterFill*> boxes;
  for (int i = 0; i < 3000; ++i) boxes.push_back(&canvas.NewFill(FillKind::Solid, MakePixel(0, 0, 255, 2)));
  RasterFill& shown = canvas.NewFill(FillKind::Solid, MakePixel(255, 0, 0));
  const auto paint = [&](int count) {
    canvas.context.Attach(*canvas.bitmap, nullptr, 4);
    canvas.Add(canvas.Whole(), Gray(200));
    for (int i = 0; i < count; ++i) canvas.Add(Box(0, 0, kSub, kSub), *boxes[i]);
    canvas.Add(Box(0, kSub / 2, kSub, kSub), outer);
    canvas.Add(Box(0, kSub / 4, kSub, kSub), inner, &outer);
    canvas.Add(Box(32, 0, kSub, kSub), shown, &inner);
    canvas.context.Flush();
    std::vector<Pixel> column;
    for (int y = 0; y < kSide; ++y) column.push_back(canvas.bitmap->Row32(y)[kSide / 2]);
    return column;
  };
  paint(3000);
  const std::vector<Pixel> column = paint(420);
  EXPECT_NE(RedOf(column[kSide * 3 / 8]), 255);
  EXPECT_EQ(RedOf(column[kSide * 3 / 4]), 255);
}
}  // namespace
}  // namespace lirra::test
