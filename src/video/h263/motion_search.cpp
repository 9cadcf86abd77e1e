#include "video/h263/motion_search.h"

#include <climits>
#include <cstdlib>

namespace lirra::H263 {
namespace {

constexpr int kForcedUpdatePeriod = 132;

// By how much a costlier way of coding must match better in order to be chosen.
constexpr int kZeroVectorBonus = 100;
constexpr int kOneVectorBonus = 100;
constexpr int kInterBonus = 500;

template <int kSize>
int Sad(const uint8_t* a, ptrdiff_t aStride, const uint8_t* b, ptrdiff_t bStride) {
  int sum = 0;
  for (int y = 0; y < kSize; ++y, a += aStride, b += bStride) {
    for (int x = 0; x < kSize; ++x) sum += std::abs(a[x] - b[x]);
  }
  return sum;
}

int StillSad(const Plane& input, const Plane& reference, int x, int y) {
  return Sad<kMacroblockSize>(input.At(x, y), input.stride, reference.At(x, y), reference.stride);
}

// How far a block's samples lie from their mean: about what coding it afresh would have to send.
int Spread(const uint8_t* block, ptrdiff_t stride) {
  std::array<uint8_t, kBlockSize> level{};
  level.fill(static_cast<uint8_t>((Sad<kBlockSize>(block, stride, level.data(), 0) + 32) >> 6));
  return Sad<kBlockSize>(block, stride, level.data(), 0);
}

struct Match {
  int sad = INT_MAX;
  MotionVector vector;
};

// Tries the whole pixels from -reach to reach - 1, then the half pixels around the best that lie among them.
template <int kSize>
Match SearchSquare(const Plane& input, const Plane& reference, int x, int y, int reach, Match best) {
  const auto consider = [&](int halvesX, int halvesY) {
    const auto inWindow = [reach](int halves) { return halves >= -2 * reach && halves <= 2 * (reach - 1); };
    if (!inWindow(halvesX) || !inWindow(halvesY)) return;
    const MotionVector vector{static_cast<int16_t>(halvesX), static_cast<int16_t>(halvesY)};
    uint8_t predicted[kSize * kSize];
    CompensateSquare<kSize>(reference, x, y, vector, predicted, kSize);
    const int sad = Sad<kSize>(input.At(x, y), input.stride, predicted, kSize);
    if (sad < best.sad) best = {sad, vector};
  };
  for (int dy = -reach; dy < reach; ++dy) {
    for (int dx = -reach; dx < reach; ++dx) consider(2 * dx, 2 * dy);
  }
  const MotionVector whole = best.vector;
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) consider(whole.x + dx, whole.y + dy);
  }
  return best;
}

}  // namespace

MacroblockChoice MotionSearch::Choose(const Plane& input, const Plane& reference, int row, int column,
                                      bool search) {
  uint8_t& age = ages_[row * (input.width / kMacroblockSize) + column];
  const int x = column * kMacroblockSize;
  const int y = row * kMacroblockSize;
  if (++age >= kForcedUpdatePeriod) {
    age = 0;
    return {};
  }

  Match one{.sad = StillSad(input, reference, x, y) - kZeroVectorBonus};
  if (search) one = SearchSquare<kMacroblockSize>(input, reference, x, y, 4, one);

  MacroblockChoice choice{MacroblockType::Inter4V};
  int sad = 0;
  int spread = 0;
  for (int block = 0; block < kLumaBlocks; ++block) {
    const BlockPlace place = BlockPlace::Of(block, row, column);
    spread += Spread(input.At(place), input.stride);
    if (!search) continue;
    const Match match = SearchSquare<kBlockSize>(input, reference, place.x, place.y, 1, {});
    choice.vectors[block] = match.vector;
    sad += match.sad;
  }
  if (!search || sad >= one.sad - kOneVectorBonus) {
    choice.type = MacroblockType::Inter;
    choice.vectors.fill(one.vector);
    sad = one.sad;
  }
  if (spread >= sad - kInterBonus) return choice;
  age = 0;
  return {};
}

void MotionSearch::RandomiseUpdateCounters() {
  for (uint8_t& age : ages_) {
    if (age != 0) continue;
    phaseState_ = static_cast<uint16_t>((-1 - phaseState_) * 32699);
    age = static_cast<int>(phaseState_ / 65535.0 * kForcedUpdatePeriod + 0.5) % kForcedUpdatePeriod;
  }
}

int MeasureSimilarity(const Plane& input, const Plane& earlier, int lumaRange, double frameRate) {
  int largest = 0;
  for (int y = 0; y < input.height; y += kMacroblockSize) {
    for (int x = 0; x < input.width; x += kMacroblockSize)
      largest = std::max(largest, StillSad(input, earlier, x, y));
  }
  const double complete = kMacroblockSize * kMacroblockSize * lumaRange;
  const int alike = static_cast<int>(100 * (1 - largest / complete));
  // The longer the time between two frames, the less a difference says about motion.
  const double allowance = (100 - alike) * 30 * 0.14 / (frameRate > 10 ? frameRate : 10);
  return std::clamp(static_cast<int>(alike + allowance), 0, 100);
}

}  // namespace lirra::H263
