#include "video/h263/post_filter.h"

#include <cstdlib>

#include "video/h263/deblock_worker.h"

namespace lirra::H263PostFilter {
namespace {

constexpr uint8_t kDeblockStrength[] = {0, 1, 1, 2, 2, 3, 3, 4,  4,  4,  5,  5,  6,  6,  7,  7,
                                        7, 8, 8, 8, 9, 9, 9, 10, 10, 10, 11, 11, 11, 12, 12, 12};

void FilterPosition(int strength, uint8_t& a, uint8_t& b, uint8_t& c, uint8_t& d) {
  const int step = (a - 4 * b + 4 * c - d) / 8;
  const int size = std::max(0, strength - std::abs(std::abs(step) - strength));
  const int inner = step < 0 ? -size : size;
  const int outer = std::clamp((a - d) / 4, -(size / 2), size / 2);
  a -= outer;
  b = Yuv::ClampSample(b + inner);
  c = Yuv::ClampSample(c - inner);
  d += outer;
}

// Every block's upper or left edge takes the strength of the block's own macroblock.
void FilterRows(const Yuv::FrameBuffer& picture, std::span<const uint8_t> quantizers, Edge edge, int firstRow,
                int endRow) {
  const int columns = picture[0].width / Yuv::kMacroblockSize;
  for (int row = firstRow; row < endRow; ++row) {
    for (int column = 0; column < columns; ++column) {
      const int strength = kDeblockStrength[quantizers[row * columns + column]];
      for (int block = 0; block < Yuv::kBlocks && strength != 0; ++block) {
        const auto place = Yuv::BlockPlace::Of(block, row, column);
        const Yuv::Plane& plane = picture[place.plane];
        if ((edge == Edge::Horizontal ? place.y : place.x) > 0)
          FilterEight(plane.At(place), plane.stride, edge, strength);
      }
    }
  }
}

}  // namespace

void Apply(const Yuv::FrameBuffer& picture, std::span<const uint8_t> quantizers) {
  const int rows = picture[0].height / Yuv::kMacroblockSize;
  for (const Edge edge : {Edge::Horizontal, Edge::Vertical}) {
    DeblockWorker::RunBoth([&] { FilterRows(picture, quantizers, edge, 0, rows / 2); },
                           [&] { FilterRows(picture, quantizers, edge, rows / 2, rows); });
  }
}

void FilterEightPlain(uint8_t* pixels, ptrdiff_t stride, Edge edge, int strength) {
  const ptrdiff_t across = edge == Edge::Horizontal ? stride : 1;
  const ptrdiff_t along = edge == Edge::Horizontal ? 1 : stride;
  for (int i = 0; i < Yuv::kBlockSize; ++i, pixels += along) {
    FilterPosition(strength, pixels[-2 * across], pixels[-across], pixels[0], pixels[across]);
  }
}

#ifndef __SSE2__
void FilterEight(uint8_t* pixels, ptrdiff_t stride, Edge edge, int strength) {
  FilterEightPlain(pixels, stride, edge, strength);
}
#endif

}  // namespace lirra::H263PostFilter
