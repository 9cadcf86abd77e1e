#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

// It needs the declarations of <cstdio>.
#include <jpeglib.h>

#include "video/capture/capture_sample.h"
#include "video/capture/v4l2_source.h"

namespace lirra {
namespace {

using SampleBytes = std::vector<uint8_t>;

TEST(CaptureModes, TheChoiceWeighsAreaAgainstFrameRate) {
  const CaptureMode modes[] = {
      {{640, 480}, 30}, {{352, 288}, 10}, {{320, 240}, 5}, {{288, 216}, 30}, {{160, 120}, 60}};
  const std::pair<ModeRequest, int> cases[] = {
      {{320, 240, 5}, 320},          // Exact.
      {{320, 240, 10}, 352},         // A little larger, and fast enough.
      {{320, 240, 30}, 288},         // A little smaller rather than slow.
      {{640, 480, 60}, 640},         // The area first,
      {{640, 480, 60, false}, 160},  // or the rate.
  };
  for (const auto& [request, width] : cases)
    EXPECT_EQ(ChooseMode(modes, request).size.width, width) << request.fps;

  EXPECT_EQ(FitToAspect({640, 480}, {176, 144, 15}), (CaptureSize{587, 480}));
  EXPECT_EQ(FitToAspect({640, 480}, {1, 10000, 15}), (CaptureSize{1, 480}));
  const CaptureMode scalable{
      {640, 480}, 30, SampleFormat::Yuyv, CaptureMode::Scaling{{160, 120}, {640, 480}, {8, 8}}};
  EXPECT_EQ(ScaledToCover(scalable, {300, 200}).size, (CaptureSize{304, 232}));
  EXPECT_EQ(ScaledToCover(scalable, {40, 30}).size, (CaptureSize{160, 120}));
}

TEST(CaptureModes, OneRemainsOfEachSizeAndRate) {
  using enum SampleFormat;
  const CaptureMode reported[] = {{{320, 240}, 30, Yuyv},
                                  {{320, 240}, 0, Yuyv},
                                  {{640, 480}, 30, Yuyv},
                                  {{640, 480}, 30, Mjpeg},
                                  {{320, 240}, 30, Rgb24}};
  const std::vector<CaptureMode> modes = DistinctModes(reported);
  // The RGB mode takes the place of the one it replaces.
  ASSERT_EQ(modes.size(), 2u);
  EXPECT_EQ(modes[0].size.width, 640);
  EXPECT_EQ(modes[0].format, Yuyv);
  EXPECT_EQ(modes[1].size.width, 320);
  EXPECT_EQ(modes[1].format, Rgb24);
}

// Empty when the sample is dropped.
SampleBytes Copied(const CaptureSample& sample, CaptureSize size) {
  SampleBytes frame(3 * size.width * size.height);
  return CopySample(sample, size, frame) ? frame : SampleBytes();
}

TEST(CaptureSample, IsCutFromTheMiddleAndTurnedBottomUp) {
  // Five rows of three pixels, padded to ten bytes; each byte is its own offset.
  SampleBytes bytes(49);
  for (size_t at = 0; at < bytes.size(); ++at) bytes[at] = static_cast<uint8_t>(at);
  EXPECT_EQ(Copied({SampleFormat::Bgr24, {3, 5}, 10, bytes}, {1, 2}), (SampleBytes{33, 34, 35, 23, 24, 25}));
  EXPECT_EQ(Copied({SampleFormat::Rgb24, {3, 5}, 10, bytes}, {1, 2}), (SampleBytes{35, 34, 33, 25, 24, 23}));
  EXPECT_EQ(Copied({SampleFormat::Bgr24, {3, 5}, 10, bytes}, {4, 2}), SampleBytes());
  bytes.pop_back();
  EXPECT_EQ(Copied({SampleFormat::Bgr24, {3, 5}, 10, bytes}, {1, 2}), SampleBytes());

  const SampleBytes blackWhiteRedRed = {16, 128, 235, 128, 81, 90, 81, 240};
  EXPECT_EQ(Copied({SampleFormat::Yuyv, {4, 1}, 8, blackWhiteRedRed}, {2, 1}),
            (SampleBytes{254, 254, 254, 0, 0, 254}));
}

// A flat image without Huffman tables, as cameras send it.
SampleBytes MotionJpegOf(uint8_t red, uint8_t green, uint8_t blue) {
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* data = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &data, &size);
  info.image_width = info.image_height = 1;
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  for (int table = 0; table < 2; ++table)
    info.dc_huff_tbl_ptrs[table]->sent_table = info.ac_huff_tbl_ptrs[table]->sent_table = TRUE;
  jpeg_start_compress(&info, FALSE);
  uint8_t pixel[] = {red, green, blue};
  uint8_t* row = pixel;
  jpeg_write_scanlines(&info, &row, 1);
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  const SampleBytes bytes(data, data + size);
  std::free(data);
  return bytes;
}

TEST(CaptureSample, MotionJpegNeedsNoHuffmanTables) {
  const SampleBytes jpeg = MotionJpegOf(200, 100, 20);
  const SampleBytes frame = Copied({SampleFormat::Mjpeg, {1, 1}, 0, jpeg}, {1, 1});
  ASSERT_EQ(frame.size(), 3u);
  EXPECT_NEAR(frame[0], 20, 3);
  EXPECT_NEAR(frame[2], 200, 3);
  EXPECT_EQ(Copied({SampleFormat::Mjpeg, {1, 1}, 0, std::span(jpeg).first(30)}, {1, 1}), SampleBytes());
}

TEST(V4l2Source, ANodeThatIsNoCameraGivesNothing) {
  V4l2Source source("/dev/null", "None");
  EXPECT_TRUE(source.ListModes().empty());
  source.Start({{160, 120}, 15}, [](const CaptureSample&) { ADD_FAILURE(); });
  source.Stop();
}

}  // namespace
}  // namespace lirra
