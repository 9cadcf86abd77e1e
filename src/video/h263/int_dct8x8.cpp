#include "video/h263/int_dct8x8.h"

namespace lirra::IntDct8x8 {
namespace {

using Yuv::kBlockSize;

constexpr int kOne = 1 << 13;
constexpr int kFirstPassShift = 11;
constexpr int kSecondPassShift = 18;

template <int kShift>
constexpr int Descale(int value) {
  return (value + (1 << (kShift - 1))) >> kShift;
}

// Both of these matrices are symmetric, and so serve in either direction.
constexpr std::array<int, 2> RotateEven(int a, int b) {
  const int shared = (a + b) * 4433;
  return {shared + a * 6270, shared - b * 15137};
}

constexpr std::array<int, 4> RotateOdd(int p, int q, int r, int s) {
  const int all = (p + q + r + s) * 9633;
  const int ps = -7373 * (p + s);
  const int qr = -20995 * (q + r);
  const int qs = all - 16069 * (q + s);
  const int pr = all - 3196 * (p + r);
  return {12299 * p + ps + pr, 25172 * q + qr + qs, 16819 * r + qr + pr, 2446 * s + ps + qs};
}

template <int kStep, int kShift>
void ForwardLine(int32_t* line) {
  const auto x = [line](int i) -> int32_t& { return line[i * kStep]; };
  const int outer = x(0) + x(7), second = x(1) + x(6), third = x(2) + x(5), inner = x(3) + x(4);
  const auto even = RotateEven(outer - inner, second - third);
  const auto odd = RotateOdd(x(0) - x(7), x(1) - x(6), x(2) - x(5), x(3) - x(4));
  x(0) = Descale<kShift>((outer + inner + second + third) * kOne);
  x(4) = Descale<kShift>((outer + inner - second - third) * kOne);
  x(2) = Descale<kShift>(even[0]);
  x(6) = Descale<kShift>(even[1]);
#pragma GCC unroll 4
  for (int i = 0; i < 4; ++i) x(2 * i + 1) = Descale<kShift>(odd[i]);
}

template <int kStep, int kShift>
void InverseLine(int32_t* line) {
  const auto x = [line](int i) -> int32_t& { return line[i * kStep]; };
  if ((x(1) | x(2) | x(3) | x(4) | x(5) | x(6) | x(7)) == 0) {
    const int flat = Descale<kShift>(x(0) * kOne);
#pragma GCC unroll 8
    for (int i = 0; i < kBlockSize; ++i) x(i) = flat;
    return;
  }
  const auto [p, q] = RotateEven(x(2), x(6));
  const int sum = (x(0) + x(4)) * kOne;
  const int difference = (x(0) - x(4)) * kOne;
  const int even[] = {sum + p, difference + q, difference - q, sum - p};
  const auto odd = RotateOdd(x(1), x(3), x(5), x(7));
#pragma GCC unroll 4
  for (int i = 0; i < 4; ++i) {
    x(i) = Descale<kShift>(even[i] + odd[i]);
    x(7 - i) = Descale<kShift>(even[i] - odd[i]);
  }
}

}  // namespace

void Forward(Block& block) {
  for (int y = 0; y < kBlockSize; ++y) ForwardLine<1, kFirstPassShift>(&block[y * kBlockSize]);
  for (int x = 0; x < kBlockSize; ++x) ForwardLine<kBlockSize, kSecondPassShift>(&block[x]);
}

void Inverse(Block& block) {
  for (int x = 0; x < kBlockSize; ++x) InverseLine<kBlockSize, kFirstPassShift>(&block[x]);
  for (int y = 0; y < kBlockSize; ++y) InverseLine<1, kSecondPassShift>(&block[y * kBlockSize]);
}

void AddInverse(Block& block, uint8_t* __restrict pixels, ptrdiff_t stride) {
  Inverse(block);
  for (int y = 0; y < kBlockSize; ++y, pixels += stride) {
    for (int x = 0; x < kBlockSize; ++x) pixels[x] = Yuv::ClampSample(pixels[x] + block[y * kBlockSize + x]);
  }
}

}  // namespace lirra::IntDct8x8
