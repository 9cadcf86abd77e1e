#include "video/yuv/rgb_to_yuv.h"

#include <cstring>

namespace lirra {
namespace {

// One of Y, U and V as a weighted sum of a pixel's channels, each product rounded by itself.
class YuvComponent {
 public:
  constexpr YuvComponent(double red, double green, double blue, int offset) : offset_(offset) {
    for (int value = 0; value < 256; ++value) {
      const auto rounded = [value](double weight) {
        return static_cast<int>(value * weight + (weight < 0 ? -0.5 : 0.5));
      };
      products_[0][value] = rounded(blue);
      products_[1][value] = rounded(green);
      products_[2][value] = rounded(red);
    }
  }

  uint8_t Of(const uint8_t* pixel) const {
    return static_cast<uint8_t>(
        ((products_[0][pixel[0]] + products_[1][pixel[1]] + products_[2][pixel[2]]) >> 8) + offset_);
  }

 private:
  int products_[3][256]{};
  int offset_;
};

constexpr YuvComponent kComponentY(65.738, 129.057, 25.064, 16);
constexpr YuvComponent kComponentU(-37.945, -74.494, 112.439, 128);
constexpr YuvComponent kComponentV(112.439, -94.154, -18.285, 128);

// Luma repeats its last two rows in turn, chroma its last one.
void PadPlane(const Yuv::Plane& plane, int width, int height, int rowsRepeated) {
  for (int y = 0; y < height; ++y)
    std::memset(plane.At(width, y), *plane.At(width - 1, y), plane.width - width);
  for (int y = height; y < plane.height; ++y)
    std::memcpy(plane.At(0, y), plane.At(0, y - rowsRepeated), plane.width);
}

}  // namespace

void ConvertRgbToYuv(const ConvertSource& source, Yuv::FrameBuffer& planes) {
  const auto rowAt = [&](int y) {
    y = std::min(y, source.height - 1);
    return source.pixels + (source.bottomUp ? source.height - 1 - y : y) * source.rowBytes;
  };
  const int chromaWidth = (source.width + 1) / 2;
  const int chromaHeight = (source.height + 1) / 2;
  const Yuv::Plane luma = planes[0], u = planes[1], v = planes[2];

  for (int y = 0; y < chromaHeight; ++y) {
    const uint8_t* upper = rowAt(2 * y);
    const uint8_t* lower = rowAt(2 * y + 1);
    for (int x = 0; x < chromaWidth; ++x) {
      const int left = 2 * x * source.pixelBytes;
      const int right = std::min(2 * x + 1, source.width - 1) * source.pixelBytes;
      const uint8_t* square[] = {upper + left, upper + right, lower + left, lower + right};
      uint8_t mean[3];
      for (int c = 0; c < 3; ++c) mean[c] = (square[0][c] + square[1][c] + square[2][c] + square[3][c]) >> 2;
      for (int i = 0; i < 4; ++i) *luma.At(2 * x + i % 2, 2 * y + i / 2) = kComponentY.Of(square[i]);
      *u.At(x, y) = kComponentU.Of(mean);
      *v.At(x, y) = kComponentV.Of(mean);
    }
  }
  PadPlane(luma, 2 * chromaWidth, 2 * chromaHeight, 2);
  PadPlane(u, chromaWidth, chromaHeight, 1);
  PadPlane(v, chromaWidth, chromaHeight, 1);
}

}  // namespace lirra
