#include "video/yuv/frame_converter.h"

#include <algorithm>
#include <array>

#include "video/yuv/block.h"

namespace lirra::FrameConverter {
namespace {

constexpr uint32_t kOpaqueBlack = 0xFF000000;

// What each sample value adds to a channel under the exact formula.
using Terms = std::array<int16_t, 256>;

constexpr Terms MakeTerms(int zero, int lowest, int highest, float factor, double rounding) {
  Terms terms{};
  for (int sample = 0; sample < 256; ++sample) {
    const int value = std::clamp(sample, lowest, highest) - zero;
    terms[sample] = static_cast<int16_t>(static_cast<int>(value * double{factor} + rounding) >> 8);
  }
  return terms;
}

constexpr Terms kFromY = MakeTerms(16, 16, 235, 298.082f, 0.5);
constexpr Terms kRedFromV = MakeTerms(128, 16, 240, 408.583f, 128);
constexpr Terms kGreenFromV = MakeTerms(128, 16, 240, -208.12f, 128);
constexpr Terms kGreenFromU = MakeTerms(128, 16, 240, -100.291f, 128);
constexpr Terms kBlueFromU = MakeTerms(128, 16, 240, 516.411f, 0.5);

constexpr uint32_t PackOpaque(int red, int green, int blue) {
  if (((red | green | blue) & ~0xFF) == 0) return kOpaqueBlack | red << 16 | green << 8 | blue;
  return kOpaqueBlack | Yuv::ClampSample(red) << 16 | Yuv::ClampSample(green) << 8 | Yuv::ClampSample(blue);
}

inline uint32_t ExactPixel(uint8_t y, uint8_t u, uint8_t v) {
  const int luma = kFromY[y];
  return PackOpaque(luma + kRedFromV[v], luma + kGreenFromU[u] + kGreenFromV[v], luma + kBlueFromU[u]);
}

// `luma` is in 64ths.
constexpr uint32_t FastPixel(int luma, int u, int v) {
  u -= 128;
  v -= 128;
  return PackOpaque((luma + 102 * v) >> 6, (luma - 25 * u - 52 * v) >> 6, (luma + 129 * u) >> 6);
}

struct PictureRow {
  PictureRow(const DecodedFrameHead& picture, ptrdiff_t row)
      : y(picture.y + row * picture.lumaStride),
        u(picture.u + row / 2 * picture.chromaStride),
        v(picture.v + row / 2 * picture.chromaStride) {}

  uint32_t Exact(int x) const { return ExactPixel(y[x], u[x / 2], v[x / 2]); }
  // A pixel without its partner rounds its luma toward zero instead of down.
  uint32_t FastAlone(int x) const { return FastPixel(149 * (y[x] - 16) / 2, u[x / 2], v[x / 2]); }

  void ConvertFast(int x, int end, uint32_t* out) const {
    if (x < end && x % 2 != 0) *out++ = FastAlone(x++);
    const int pairs = (end - x) / 2;
    ConvertPairs(y + x, u + x / 2, v + x / 2, out, pairs);
    if (x + 2 * pairs < end) out[2 * pairs] = FastAlone(end - 1);
  }

  const uint8_t* y;
  const uint8_t* u;
  const uint8_t* v;
};

// The stream's colors are premultiplied already; coding errors may just have lifted one above its alpha.
void ApplyAlpha(const uint8_t* alpha, uint32_t* pixels, int count) {
  for (int x = 0; x < count; ++x) {
    const uint32_t a = alpha[x];
    const auto channel = [&](int shift) { return std::min(pixels[x] >> shift & 0xFF, a) << shift; };
    pixels[x] = a << 24 | channel(16) | channel(8) | channel(0);
  }
}

bool HasRow(const DecodedFrameHead& picture, int y) { return picture.y && y >= 0 && y < picture.height; }

}  // namespace

void ConvertPairsPlain(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint32_t* out, int pairs) {
  for (int x = 0; x < 2 * pairs; ++x) out[x] = FastPixel(149 * (y[x] - 16) >> 1, u[x / 2], v[x / 2]);
}

#ifndef __SSE2__
void ConvertPairs(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint32_t* out, int pairs) {
  ConvertPairsPlain(y, u, v, out, pairs);
}
#endif

void ConvertFrame(const DecodedFrameHead& picture, const ConvertTarget& target) {
  const int width = std::min(picture.width, target.width);
  for (int y = 0; y < target.height && HasRow(picture, y); ++y) {
    const PictureRow row(picture, y);
    auto* out = reinterpret_cast<uint32_t*>(target.pixels + y * target.rowBytes);
    if (picture.fastColors) {
      row.ConvertFast(0, width, out);
    } else {
      for (int x = 0; x < width; ++x) out[x] = row.Exact(x);
    }
    if (picture.alpha) ApplyAlpha(picture.alpha + ptrdiff_t{y} * picture.alphaStride, out, width);
  }
}

void ConvertRow32(const DecodedFrameHead& picture, int x, int y, std::span<uint32_t> out) {
  const int first = std::max(x, 0);
  const auto end = static_cast<int>(std::min<int64_t>(x + std::ssize(out), picture.width));
  if (!HasRow(picture, y) || first >= end) return std::fill(out.begin(), out.end(), kOpaqueBlack);
  std::fill(out.begin(), out.begin() + (first - x), kOpaqueBlack);
  std::fill(out.begin() + (end - x), out.end(), kOpaqueBlack);
  PictureRow(picture, y).ConvertFast(first, end, &out[first - x]);
}

uint32_t Pixel32(const DecodedFrameHead& picture, int x, int y) {
  return HasRow(picture, y) && x >= 0 && x < picture.width ? PictureRow(picture, y).Exact(x) : kOpaqueBlack;
}

void ConvertRow16(const DecodedFrameHead& picture, int x, int y, std::span<uint16_t> out, Format16 format) {
  for (uint16_t& pixel : out) pixel = Pixel16(picture, x++, y, format);
}

uint16_t Pixel16(const DecodedFrameHead& picture, int x, int y, Format16 format) {
  const uint32_t pixel = Pixel32(picture, x, y);
  // Green keeps five bits in both formats.
  const uint32_t redGreen = (pixel >> 19 & 31) << 5 | (pixel >> 11 & 31);
  return static_cast<uint16_t>(redGreen << (format == Format16::Rgb565 ? 6 : 5) | (pixel >> 3 & 31));
}

}  // namespace lirra::FrameConverter
