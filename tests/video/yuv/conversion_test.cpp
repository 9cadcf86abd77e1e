#include <gmock/gmock.h>

#include <numeric>

#include "video/yuv/frame_converter.h"
#include "video/yuv/rgb_to_yuv.h"

namespace lirra {
namespace {

using testing::ElementsAre;

DecodedFrameHead OnePixel(const uint8_t (&yuv)[3]) { return {1, 1, &yuv[0], &yuv[1], &yuv[2]}; }

TEST(FrameConverter, EachFormulaGivesItsOwnColors) {
  const struct {
    uint8_t yuv[3];
    uint32_t exact, fast;
  } cases[] = {
      {{0, 128, 128}, 0xFF000000, 0xFF000000},
      {{235, 128, 128}, 0xFFFFFFFF, 0xFFFEFEFE},
      {{81, 90, 240}, 0xFFFE0000, 0xFFFE0000},
      {{255, 255, 128}, 0xFFFFD3FF, 0xFFFFE4FF},
  };
  for (const auto& [yuv, exact, fast] : cases) {
    uint32_t row[3];
    FrameConverter::ConvertRow32(OnePixel(yuv), -1, 0, row);
    EXPECT_THAT(row, ElementsAre(0xFF000000, fast, 0xFF000000));
    EXPECT_EQ(FrameConverter::Pixel32(OnePixel(yuv), 0, 0), exact);
  }
  EXPECT_EQ(FrameConverter::Pixel16(OnePixel({235, 128, 128}), 0, 0, FrameConverter::Format16::Rgb565),
            0xFFDF);
  EXPECT_EQ(FrameConverter::Pixel16(OnePixel({235, 128, 128}), 0, 0, FrameConverter::Format16::Rgb555),
            0x7FFF);
  EXPECT_EQ(FrameConverter::Pixel32({}, 0, 0), 0xFF000000);
}

TEST(FrameConverter, AlphaLimitsTheColorsAndTheSmallerSizeHolds) {
  const uint8_t white[] = {235, 235}, gray = 128, alpha[] = {128, 0};
  uint32_t target[] = {1, 1, 1, 1, 1, 1};
  FrameConverter::ConvertFrame({2, 1, white, &gray, &gray, alpha, 2, 1, 2, true},
                               {reinterpret_cast<uint8_t*>(target), 3, 2, 12});
  EXPECT_THAT(target, ElementsAre(0x80808080, 0, 1, 1, 1, 1));
}

TEST(FrameConverter, TheBestFormEqualsThePlainOne) {
  std::array<uint8_t, 256> y;
  std::iota(y.begin(), y.end(), 0);
  std::array<uint8_t, 128> u, v;
  for (int chroma = 0; chroma < 256 * 256; chroma += 51) {
    u.fill(chroma / 256);
    std::iota(v.begin(), v.end(), chroma);
    std::array<uint32_t, 256> plain{}, best{};
    FrameConverter::ConvertPairsPlain(y.data(), u.data(), v.data(), plain.data(), 127);
    FrameConverter::ConvertPairs(y.data(), u.data(), v.data(), best.data(), 127);
    ASSERT_EQ(plain, best);
  }
}

TEST(RgbToYuv, ConvertsAnOddBottomUpImageAndPadsIt) {
  // Stored from the bottom: a red row, then two rows of white, white and black.
  const uint8_t pixels[] = {0,   0, 255, 0, 0,   255, 0,   0,   255, 255, 255, 255, 255, 255,
                            255, 0, 0,   0, 255, 255, 255, 255, 255, 255, 0,   0,   0};
  Yuv::FrameBuffer planes;
  ASSERT_TRUE(planes.Allocate(16, 16));
  ConvertRgbToYuv({pixels, 3, 3, 9, 3, true}, planes);
  const auto at = [&](int x, int y) {
    return std::array<int, 3>{*planes[0].At(x, y), *planes[1].At(x / 2, y / 2), *planes[2].At(x / 2, y / 2)};
  };
  EXPECT_THAT(at(0, 0), ElementsAre(235, 128, 128));
  EXPECT_THAT(at(15, 1), ElementsAre(16, 128, 128));
  EXPECT_THAT(at(15, 15), ElementsAre(81, 90, 240));
}

}  // namespace
}  // namespace lirra
