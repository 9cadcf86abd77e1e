// A pass painted in bands by several threads gives every pixel that it gives on one thread, however the rows
// are cut: each band must start from the edges, fills and caches exactly as the whole sweep has them there.
#include <gtest/gtest.h>

#include <string>

#include <sys/resource.h>

#include "render/raster/blend_stack.h"
#include "render/raster/canvas.h"

namespace lirra::test {
namespace {

constexpr int kBusyPageWidth = 160;
constexpr int kBusyPageHeight = 96;

struct Setting {
  int factor;
  PixelFormat format;
  int version;
  bool clipped;  // To a rectangle of the target, over a picture that is already there.
};

// Strokes, blobs, gradients, pictures and small boxes over each other; some shapes lie behind clips that are
// themselves clipped, some in multiplying, erasing or plain groups. Edges start above, below and inside the
// rows of the target's clip.
void DrawBusyScene(Canvas& canvas, int factor, int count) {
  SceneMaker maker(kBusyPageWidth * factor / kSceneFactor, kBusyPageHeight * factor / kSceneFactor);
  const Scene lines = maker.Polylines(count);
  const Scene blobs = maker.TranslucentBlobs(count / 4 + 1);
  const Scene gradients = maker.Gradients(count / 8 + 1);
  const Scene pictures = maker.Bitmaps(count / 16 + 1);
  const Scene boxes = maker.SmallRectangles(count);
  canvas.Add(canvas.Whole(), Gray(200));
  RasterFill* outerClip = nullptr;
  RasterFill* clip = nullptr;
  for (int i = 0; i < count; ++i) {
    const SceneShape& shape = i % 8 == 3    ? gradients.shapes[i / 8]
                              : i % 16 == 7 ? pictures.shapes[i / 16]
                              : i % 4 == 1  ? blobs.shapes[i / 4]
                              : i % 4 == 2  ? boxes.shapes[i]
                                            : lines.shapes[i];
    if (i % 24 == 4) {
      outerClip = &canvas.NewFill(FillKind::Clip);
      canvas.context.AddEdges(
          TraceShape({blobs.shapes[(i / 4 + 2) % blobs.shapes.size()].path}, *outerClip, factor), *outerClip);
    }
    if (i % 16 == 5) {
      clip = &canvas.NewFill(FillKind::Clip);
      canvas.context.AddEdges(
          TraceShape({blobs.shapes[(i / 4 + 1) % blobs.shapes.size()].path}, *clip, factor), *clip,
          i % 32 == 5 ? outerClip : nullptr);
    } else if (i % 16 == 13) {
      clip = nullptr;
    }
    RasterFill& fill = canvas.NewFill(FillKind::Solid);
    SetUpFill(fill, shape);
    BlendStack group;
    constexpr BlendMode kModes[] = {BlendMode::Multiply, BlendMode::Normal, BlendMode::Erase,
                                    BlendMode::Screen};
    const bool grouped = i % 32 >= 22;
    if (grouped) {
      group.Push(kModes[i % 4]);
      canvas.context.StampLayer(&group);
      group.Push(BlendMode::Normal);
    }
    canvas.context.AddEdges(TraceShape(shape, fill, factor), fill, i % 3 == 0 ? clip : nullptr,
                            grouped ? &group : nullptr);
  }
  canvas.context.Flush();
}

std::string PaintedBytes(const Setting& setting, int count, int threads, int bandRows) {
  const int width = kBusyPageWidth;
  const int height = kBusyPageHeight;
  Canvas canvas(width, height, 1, setting.format, setting.version);
  for (int y = 0; y < height; ++y) {
    uint8_t* row = canvas.bitmap->Row(y);
    for (int i = 0; i < canvas.bitmap->RowBytes(); ++i) row[i] = static_cast<uint8_t>(i * 7 + y * 13);
  }
  const Rect clip = {width / 5, width - 3, height / 3 - 1, height - height / 7};
  canvas.context.smoothBitmaps = true;
  canvas.context.alphaTarget = setting.format == PixelFormat::Argb32;
  canvas.context.targetValid = setting.clipped;
  canvas.context.Attach(*canvas.bitmap, setting.clipped ? &clip : nullptr, setting.factor);
  canvas.context.paintThreads = threads;
  canvas.context.paintBandRows = bandRows;
  DrawBusyScene(canvas, setting.factor, count);
  std::string bytes;
  for (int y = 0; y < height; ++y) {
    bytes.append(reinterpret_cast<const char*>(canvas.bitmap->Row(y)), canvas.bitmap->RowBytes());
  }
  return bytes;
}

class Bands : public testing::TestWithParam<Setting> {};

TEST_P(Bands, PaintEveryPixelAsOneThreadDoes) {
  const Setting& setting = GetParam();
  for (const int count : {40, 300}) {
    const std::string alone = PaintedBytes(setting, count, 1, 0);
    // Bands of one row start every pixel row afresh; ragged ones start in the middle of an edge stepper's
    // batch of sub-scanlines; 0 cuts them by the work.
    for (const int bandRows : {1, 3, 7, 0}) {
      EXPECT_TRUE(PaintedBytes(setting, count, 4, bandRows) == alone)
          << count << " shapes, bands of " << bandRows;
    }
  }
}

// Nearly all the work of this pass lies in its last row, so that the cuts by work run out of rows.
TEST(Bands, StayInsideThePassWhenTheWorkLiesAtItsFoot) {
  constexpr int kWidth = 64;
  constexpr int kHeight = 40;
  constexpr int kFactor = 4;
  const auto paint = [](int threads) {
    Canvas canvas(kWidth, kHeight, kFactor, PixelFormat::Rgb32);
    canvas.context.paintThreads = threads;
    canvas.Add(Box(0, 0, kWidth * kFactor, kHeight * kFactor), Gray(200));
    for (int i = 0; i < 10000; ++i) {
      const int x = i * 4 % ((kWidth - 2) * kFactor);
      canvas.Add(Box(x, (kHeight - 1) * kFactor, x + 2 * kFactor, kHeight * kFactor), MakePixel(i, 0, 0, 40));
    }
    canvas.context.Flush();
    std::string bytes;
    for (int y = 0; y < canvas.bitmap->Height(); ++y) {
      bytes.append(reinterpret_cast<const char*>(canvas.bitmap->Row(y)), canvas.bitmap->RowBytes());
    }
    return bytes;
  };
  EXPECT_TRUE(paint(4) == paint(1));
}

// Every band keeps its own copy of the edges standing at its top: with a hundred thousand edges from the top
// of the pass to its foot, eight bands at once would take hundreds of megabytes that one thread does not
// need.
TEST(Bands, ManyTallEdgesCostNoMoreMemoryThanOnOneThread) {
  constexpr int kWidth = 1024;
  constexpr int kHeight = 32;
  constexpr int kFactor = 4;
  constexpr int kBoxes = 50000;
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizers' own memory would be counted";
#endif
  Canvas canvas(kWidth, kHeight, kFactor, PixelFormat::Rgb32);
  canvas.Add(canvas.Whole(), Gray(200));
  for (int i = 0; i < kBoxes; ++i) {
    const int x = i * 7 % (kWidth * kFactor - 2);
    canvas.Add(Box(x, 0, x + 1, kHeight * kFactor), MakePixel(i, 0, 0, 40));
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const long before = usage.ru_maxrss;
  canvas.context.Flush();
  getrusage(RUSAGE_SELF, &usage);
  EXPECT_LT(usage.ru_maxrss - before, 96 * 1024) << "kilobytes more at the peak";
}

// Each row reads the picture a few rows above it, which on one thread it has painted already.
TEST(Bands, PaintAPictureIntoItselfAsOneThreadDoes) {
  constexpr int kSide = 256;
  const auto paint = [](int threads) {
    Canvas canvas(kSide, kSide, 4, PixelFormat::Argb32);
    for (int y = 0; y < kSide; ++y) {
      for (int x = 0; x < kSide; ++x) canvas.bitmap->Row32(y)[x] = MakePixel(x, y, x ^ y);
    }
    canvas.context.paintThreads = threads;
    canvas.context.paintBandRows = 4;
    RasterFill& fill = canvas.NewFill(FillKind::Bitmap);
    fill.Bitmap().clamp = true;
    fill.Bitmap().source.WrapDibBitmap(canvas.bitmap.get(), kSide, kSide);
    fill.Bitmap().inverse = Placement{.x = 3, .y = 5}.Inverse(Fixed::kOne, Fixed::kOne);
    fill.Prepare();
    canvas.Add(canvas.Whole(), fill);
    canvas.context.Flush();
    std::string bytes;
    for (int y = 0; y < kSide; ++y) {
      bytes.append(reinterpret_cast<const char*>(canvas.bitmap->Row(y)), canvas.bitmap->RowBytes());
    }
    return bytes;
  };
  const std::string alone = paint(1);
  for (int run = 0; run < 4; ++run) EXPECT_TRUE(paint(4) == alone) << run;
}

INSTANTIATE_TEST_SUITE_P(
    Settings, Bands,
    testing::Values(Setting{4, PixelFormat::Rgb32, 8, false}, Setting{4, PixelFormat::Argb32, 8, true},
                    Setting{2, PixelFormat::Rgb32, 7, true}, Setting{1, PixelFormat::Rgb32, 8, false},
                    Setting{4, PixelFormat::Rgb565, 8, true}, Setting{2, PixelFormat::Rgb555, 8, false},
                    Setting{4, PixelFormat::Indexed8, 8, true}, Setting{1, PixelFormat::Rgb24, 7, false}),
    [](const testing::TestParamInfo<Setting>& info) {
      const Setting& setting = info.param;
      return "Factor" + std::to_string(setting.factor) + "Format" +
             std::to_string(static_cast<int>(setting.format)) + "Version" + std::to_string(setting.version) +
             (setting.clipped ? "Clipped" : "Whole");
    });

}  // namespace
}  // namespace lirra::test
