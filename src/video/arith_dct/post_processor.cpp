#include "video/arith_dct/post_processor.h"

#include <vector>

#include "video/arith_dct/quantizer_tables.h"
#include "video/arith_dct/routines.h"

namespace lirra::ArithDct {
namespace {

// How busy each block of a plane is, as deblocking finds it. The blocks around the plane count as calm.
class ActivityMap {
 public:
  explicit ActivityMap(const Plane& plane)
      : stride_(plane.width / kBlockSize + 2), values_(stride_ * (plane.height / kBlockSize + 2)) {}

  // By the pixel position of the block.
  int& At(int x, int y) { return values_[(y / kBlockSize + 1) * stride_ + x / kBlockSize + 1]; }
  int BusiestNeighbor(int x, int y) {
    return std::max(
        {At(x - kBlockSize, y), At(x + kBlockSize, y), At(x, y - kBlockSize), At(x, y + kBlockSize)});
  }

 private:
  int stride_;
  std::vector<int> values_;
};

void SimpleDeblockEdge(uint8_t* afterEdge, ptrdiff_t across, ptrdiff_t along, int limit) {
  for (int line = 0; line < kBlockSize; ++line) {
    uint8_t* p = afterEdge + line * along;
    const int outerBefore = p[-2 * across], before = p[-across], after = p[0], outerAfter = p[across];
    const bool flat = std::abs(before - outerBefore) <= 1 && std::abs(outerAfter - after) <= 1;
    const int slope = flat ? 0 : outerBefore - outerAfter;
    const int step = BoundedCorrection((3 * (after - before) + slope + 4) >> 3, limit);
    p[-across] = ClampSample(before + step);
    p[0] = ClampSample(after - step);
    if (flat) {
      p[-2 * across] = ClampSample(outerBefore + (step >> 1));
      p[across] = ClampSample(outerAfter - (step >> 1));
    }
  }
}

void SimpleDeblock(const Plane& decoded, const Plane& shown, int limit) {
  for (int y = 0; y < shown.height; y += kBlockSize) {
    shown.CopyRows(decoded, y, kBlockSize);
    for (int x = 0; x < shown.width; x += kBlockSize) {
      if (x > 0) SimpleDeblockEdge(shown.At(x, y), 1, shown.stride, limit);
      if (y > 0) SimpleDeblockEdge(shown.At(x, y), shown.stride, 1, limit);
    }
  }
}

ActivityMap StrongDeblock(const Plane& decoded, const Plane& shown, int quantizer) {
  constexpr int kHalfBlock = kBlockSize / 2;
  const Routines& routines = Routines::Best();
  const int threshold = kDcStep[quantizer] / 2 + 2;
  DeblockLimits limits{kDeblockLimit[quantizer], (3 * threshold) >> 2, threshold};
  ActivityMap activity(shown);

  shown.CopyRows(decoded, 0, kHalfBlock);
  for (int y = kBlockSize; y < shown.height; y += kBlockSize) {
    const int above = y - kBlockSize;
    for (int x = 0; x < shown.width; x += kBlockSize) {
      const EdgeActivity sides =
          routines.deblockHorizontalEdge(decoded.At(x, y), shown.At(x, y), shown.stride, limits);
      activity.At(x, above) += sides.before;
      activity.At(x, y) += sides.after;
    }
    for (int x = kBlockSize; x < shown.width; x += kBlockSize) {
      const EdgeActivity sides = routines.deblockVerticalEdge(shown.At(x, above), shown.stride, limits);
      activity.At(x - kBlockSize, above) += sides.before;
      activity.At(x, above) += sides.after;
    }
  }

  // The last band has its own idea of flatness, and adds no activity.
  limits.flatSide = (3 * threshold * threshold) >> 5;
  shown.CopyRows(decoded, shown.height - kHalfBlock, kHalfBlock);
  for (int x = kBlockSize; x < shown.width; x += kBlockSize) {
    routines.deblockVerticalEdge(shown.At(x, shown.height - kBlockSize), shown.stride, limits);
  }
  return activity;
}

void Dering(const Plane& shown, ActivityMap& activity, bool luma, bool mayRepeat, int quantizer) {
  constexpr int kCalm = 384, kBusy = 2304, kVeryBusy = 2880, kBusiest = 5760;
  const auto dering = Routines::Best().dering;
  const int strength = kDeringStrength[quantizer];
  const DeringWeights strong{strength + 32, 1, std::min(3 * strength, 32), kDeringSharpening[quantizer]};
  const DeringWeights light{strength + 32, 2, std::min(3 * strength, 24), kDeringSharpening[quantizer]};

  for (int y = 0; y < shown.height; y += kBlockSize) {
    for (int x = 0; x < shown.width; x += kBlockSize) {
      const int own = activity.At(x, y);
      if (own <= kCalm) continue;
      const bool repeat =
          mayRepeat && (luma ? own > kVeryBusy && activity.BusiestNeighbor(x, y) > kBusiest : own > kBusiest);
      for (int pass = 0; pass < (repeat ? 3 : 1); ++pass) {
        dering(shown.At(x, y), shown.stride, own > kBusy ? strong : light);
      }
    }
  }
}

}  // namespace

void PostProcessPlane(const Plane& decoded, const Plane& shown, bool luma, PostProcessLevel level,
                      int quantizer) {
  if (level == PostProcessLevel::SimpleDeblock)
    return SimpleDeblock(decoded, shown, kDeblockLimit[quantizer]);
  ActivityMap activity = StrongDeblock(decoded, shown, quantizer);
  if (level == PostProcessLevel::StrongDeblock) return;
  shown.ExtendBorder();
  Dering(shown, activity, luma, level == PostProcessLevel::RepeatedDering, quantizer);
}

}  // namespace lirra::ArithDct
