#include "video/arith_dct/routines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <random>

#include "video/arith_dct/post_process_budget.h"

namespace lirra::ArithDct {
namespace {

// A block with room around it.
struct Patch {
  static constexpr ptrdiff_t kStride = 24;

  uint8_t* Block() { return &pixels[8 * kStride + 8]; }
  bool operator==(const Patch&) const = default;

  std::array<uint8_t, kStride * kStride> pixels{};
};

TEST(ArithDctRoutines, TheTransformFollowsItsDefinition) {
  std::mt19937 random(1);
  const auto basis = [](int frequency, int position) {
    return std::cos((2 * position + 1) * frequency * std::numbers::pi / 16) *
           (frequency ? 0.5 : std::sqrt(0.125));
  };
  for (int round = 0; round < 50; ++round) {
    CoefficientBlock block;
    for (int16_t& coefficient : block) coefficient = static_cast<int16_t>(random() % 21 - 10);
    Patch patch;
    patch.pixels.fill(128);
    Routines::Plain().addTransformed(block, {8, 8}, patch.Block(), Patch::kStride);

    for (int pixel = 0; pixel < kCoefficients; ++pixel) {
      double exact = 128;
      // The steps are kept four times as large.
      for (int i = 0; i < kCoefficients; ++i)
        exact += 2 * block[i] * basis(i % 8, pixel % 8) * basis(i / 8, pixel / 8);
      ASSERT_NEAR(patch.Block()[pixel / 8 * Patch::kStride + pixel % 8], exact, 2);
    }
  }
}

TEST(ArithDctRoutines, TheFastFormsGiveTheSameBytes) {
  std::mt19937 random(2);
  const auto upTo = [&](int limit) { return static_cast<int>(random() % (limit + 1)); };
  for (int round = 0; round < 3000; ++round) {
    // From nearly flat to wild, so that every branch of the filters and every overflow is met.
    const int spread = 1 << round % 16;
    Patch start;
    const int ground = upTo(255);
    for (uint8_t& pixel : start.pixels) pixel = ClampSample(ground + upTo(spread) - spread / 2);
    CoefficientBlock block{};
    for (int n = upTo(20); n >= 0; --n) block[upTo(63)] = static_cast<int16_t>(upTo(2 * spread) - spread);
    const Dequantizer steps{4 * upTo(47), 4 * upTo(94)};
    const Taps taps = round % 2 ? Taps{-18, 114, 38, -6} : Taps{0, 16, 112, 0};
    const DeblockLimits limits{upTo(15), upTo(58), upTo(25)};
    const DeringWeights weights{32 + upTo(9), 1 + upTo(1), upTo(27), -upTo(12)};

    const auto run = [&](const Routines& routines) {
      std::array<Patch, 9> out;
      out.fill(start);
      constexpr ptrdiff_t kStride = Patch::kStride;
      routines.addTransformed(block, steps, out[0].Block(), kStride);
      routines.addConstant(block[0], out[1].Block(), kStride);
      routines.interpolate(start.Block(), kStride, 1, taps, out[2].Block(), kStride, 11);
      routines.interpolate(start.Block(), kStride, kStride, taps, out[3].Block(), kStride, 8);
      const EdgeActivity across =
          routines.deblockHorizontalEdge(start.Block(), out[4].Block(), kStride, limits);
      const EdgeActivity along = routines.deblockVerticalEdge(out[5].Block(), kStride, limits);
      routines.dering(out[6].Block(), kStride, weights);
      routines.loopFilterVerticalEdge(out[7].Block() + 4, kStride, limits.correction);
      routines.loopFilterHorizontalEdge(out[8].Block() + 4 * kStride, kStride, limits.correction);
      alignas(16) std::array<uint8_t, kLoopFilterLines * kWorkStride> work;
      work.fill(0);
      routines.copyWorkArea(start.Block() - 2 * kStride - 2, kStride, work.data());
      for (int y = 0; y < kLoopFilterLines; ++y)
        std::fill_n(work.begin() + y * kWorkStride + kLoopFilterLines, kWorkStride - kLoopFilterLines, 0);
      return std::tuple(out, across.before, across.after, along.before, along.after, work);
    };
    ASSERT_TRUE(run(Routines::Plain()) == run(Routines::Best())) << "round " << round;
  }
}

// Coefficients that only a damaged frame has: the 32-bit products wrap, the sums stay defined and the
// pixels within 0..255, the same in every form.
TEST(ArithDctRoutines, ExtremeCoefficientsGiveDefinedPixels) {
  struct Case {
    int16_t dc, ac;
    Dequantizer steps;
  };
  for (const Case& c :
       {Case{-32768, 0, {188, 376}}, Case{32767, 2114, {188, 376}}, Case{-2114, -2114, {188, 376}},
        Case{32767, -32768, {8, 4}}, Case{-32768, 32767, {188, 376}}}) {
    CoefficientBlock block;
    for (size_t i = 0; i < block.size(); ++i)
      block[i] = i == 0 ? c.dc : i % 3 ? c.ac : static_cast<int16_t>(-c.ac);
    Patch plain, best;
    plain.pixels.fill(100);
    best.pixels.fill(100);
    Routines::Plain().addTransformed(block, c.steps, plain.Block(), Patch::kStride);
    Routines::Best().addTransformed(block, c.steps, best.Block(), Patch::kStride);
    EXPECT_EQ(plain, best) << c.dc << " " << c.ac;
    for (int y = -8; y < 16; ++y) {
      for (int x = -8; x < 16; ++x) {
        if (x < 0 || y < 0 || x >= 8 || y >= 8) {
          ASSERT_EQ(plain.Block()[y * Patch::kStride + x], 100);
        }
      }
    }
  }
}

TEST(PostProcessBudget, FollowsTheMachineAndThenTheMeasuredTimes) {
  using enum PostProcessLevel;
  PostProcessBudget slow(200);
  slow.SetPictureSize(320, 240);
  EXPECT_EQ(slow.Level(), Off);

  PostProcessBudget budget(500);
  budget.SetPictureSize(320, 240);
  EXPECT_EQ(budget.Level(), RepeatedDering);
  budget.AfterDecoding(16000);  // The estimates are 2, 4, 8 and 8 ms, and 21.7 ms is too much.
  EXPECT_EQ(budget.Level(), StrongDeblock);
  budget.AfterDecoding(16000);  // 20 ms is close enough to stay.
  EXPECT_EQ(budget.Level(), StrongDeblock);
  for (int frame = 0; frame < 20; ++frame) budget.AfterDecoding(1000);
  EXPECT_EQ(budget.Level(), RepeatedDering);

  budget.SetSetting(2);
  budget.AfterDecoding(90000);
  EXPECT_EQ(budget.Level(), SimpleDeblock);
}

}  // namespace
}  // namespace lirra::ArithDct
