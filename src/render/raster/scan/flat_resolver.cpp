#include "render/raster/scan/flat_resolver.h"

#include <algorithm>
#include <utility>

#include "render/raster/target/raster_target.h"

namespace lirra {

FlatResolver::FlatResolver(RasterTarget& target, const Rect& clip, int factorShift)
    : target_(target),
      factorShift_(factorShift),
      left_(clip.xmin >> factorShift),
      width_(clip.Width() >> factorShift),
      differences_(width_ + 2),
      blockChanges_((differences_.size() >> kBlockShift) + 1) {}

void FlatResolver::Resolve(std::span<const CoverageRow> rows) {
  for (const CoverageRow& row : rows) EnterChanges(row);

  WidePixel sum = 0;
  for (int x = 0; x < width_;) {
    const auto block = blockChanges_.begin() + (x >> kBlockShift);
    const bool changes = *block;
    const auto nextBlock = std::find(block, blockChanges_.end(), !changes);
    const int end = std::min(width_, static_cast<int>(nextBlock - blockChanges_.begin()) << kBlockShift);
    if (changes) {
      sum = SumPixels(x, end, sum);
    } else if (sum != 0) {
      target_.CompositeSolid(left_ + x, end - x, Narrow(sum, 2 * factorShift_));
    }
    x = end;
  }
  differences_[width_] = 0;
  std::fill(blockChanges_.begin(), blockChanges_.end(), false);
}

// A change inside a pixel counts in part for that pixel and in full from the next one on.
void FlatResolver::EnterChanges(const CoverageRow& row) {
  const int shift = factorShift_;
  const int left = left_;
  WidePixel* differences = differences_.data();
  uint8_t* blockChanges = blockChanges_.data();
  WidePixel color = 0;
  for (const CoverageSegment& segment : row.segments) {
    const WidePixel change = segment.color - std::exchange(color, segment.color);
    const int pixel = (segment.x >> shift) - left;
    const WidePixel deferred = change * (segment.x & ((1 << shift) - 1));
    differences[pixel] += (change << shift) - deferred;
    differences[pixel + 1] += deferred;
    blockChanges[pixel >> kBlockShift] = true;
    blockChanges[(pixel + 1) >> kBlockShift] = true;
  }
}

WidePixel FlatResolver::SumPixels(int from, int to, WidePixel sum) {
  const int shift = 2 * factorShift_;
  WidePixel* differences = differences_.data();
  Pixel* pixels = target_.WorkArea(left_);
  for (int x = from; x < to; ++x) {
    sum += std::exchange(differences[x], 0);
    const Pixel color = Narrow(sum, shift);
    if (color >= kOpaqueAlpha) [[likely]] {
      pixels[x] = color;
    } else if (color != 0) {
      target_.WritePixel(left_ + x, color);
    }
  }
  return sum;
}

}  // namespace lirra
