#include <gtest/gtest.h>

#if defined(__GLIBC__)
#include <fpu_control.h>
#endif

#include "foundation/numbers/fpu_control_guard.h"
#include "foundation/numbers/int_conversion.h"
#include "foundation/numbers/math.h"
#include "foundation/numbers/num.h"
#include "foundation/numbers/random.h"

namespace lirra {
namespace {

TEST(IntConversion, IsDefinedForEveryDouble) {
  const struct {
    double x;
    int32_t truncated, rounded, wrapped;
  } cases[] = {{2.5, 2, 2, 2},
               {3.5, 3, 4, 3},
               {-2.7, -2, -3, -2},
               {2147483647.4, INT32_MAX, INT32_MAX, INT32_MAX},
               {2147483647.5, INT32_MAX, INT32_MIN, INT32_MAX},
               {4294967301.0, INT32_MIN, INT32_MIN, 5},
               {-0x1.8p52, INT32_MIN, INT32_MIN, 0},
               {1e300, INT32_MIN, INT32_MIN, 0},
               {-kInfinity, INT32_MIN, INT32_MIN, 0},
               {kNaN, INT32_MIN, INT32_MIN, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(TruncateToInt32(c.x), c.truncated) << c.x;
    EXPECT_EQ(RoundToInt32(c.x), c.rounded) << c.x;
    EXPECT_EQ(WrapToInt32(c.x), c.wrapped) << c.x;
  }
  EXPECT_EQ(RoundFloatToInt32(2.50000001), 2);
}

TEST(FpuControlGuard, RoundsToNearestWhileItLasts) {
  std::fesetround(FE_UPWARD);
  {
    const FpuControlGuard guard;
    EXPECT_EQ(std::fegetround(), FE_TONEAREST);
  }
  EXPECT_EQ(std::fegetround(), FE_UPWARD);
  std::fesetround(FE_TONEAREST);
}

// A guard that finds the mode it wants leaves it be, and one that does not finds the mode that it sets, so
// the check never skips a switch that was needed.
TEST(FpuControlGuard, TellsTheDefaultModeFromOthers) {
#if !defined(__x86_64__) || !defined(__GLIBC__)
  GTEST_SKIP() << "the guard always switches here";
#endif
  femode_t mode;
  fegetmode(&mode);
  {
    const FpuControlGuard guard;
    femode_t inside;
    fegetmode(&inside);
    EXPECT_TRUE(FpuControlGuard::IsDefaultMode(inside));
    EXPECT_TRUE(FpuControlGuard::IsInDefaultMode());
    feraiseexcept(FE_INEXACT);  // flags are no part of the mode
    fegetmode(&inside);
    EXPECT_TRUE(FpuControlGuard::IsDefaultMode(inside));
    EXPECT_TRUE(FpuControlGuard::IsInDefaultMode());
    feclearexcept(FE_ALL_EXCEPT);
  }
  for (const int rounding : {FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
    std::fesetround(rounding);
    femode_t other;
    fegetmode(&other);
    EXPECT_FALSE(FpuControlGuard::IsDefaultMode(other)) << rounding;
    EXPECT_FALSE(FpuControlGuard::IsInDefaultMode()) << rounding;
    {
      const FpuControlGuard outer;
      const FpuControlGuard inner;
      EXPECT_EQ(std::fegetround(), FE_TONEAREST);
    }
    EXPECT_EQ(std::fegetround(), rounding);
  }
  fesetmode(&mode);
#if defined(__x86_64__) && defined(__GLIBC__)
  // Some toolkits lower the x87 unit to 53-bit precision and leave SSE alone.
  fpu_control_t word = 0x027F;
  _FPU_SETCW(word);
  femode_t lowered;
  fegetmode(&lowered);
  EXPECT_FALSE(FpuControlGuard::IsDefaultMode(lowered));
  EXPECT_FALSE(FpuControlGuard::IsInDefaultMode());
  {
    const FpuControlGuard guard;
    _FPU_GETCW(word);
    EXPECT_EQ(word, 0x037F);
  }
  _FPU_GETCW(word);
  EXPECT_EQ(word, 0x027F);
  fesetmode(&mode);
  // Flushing tiny results to zero is a mode of the SSE unit alone.
  constexpr unsigned kFlushToZero = 0x8000;
  __builtin_ia32_ldmxcsr(__builtin_ia32_stmxcsr() | kFlushToZero);
  EXPECT_FALSE(FpuControlGuard::IsInDefaultMode());
  {
    const FpuControlGuard guard;
    EXPECT_EQ(__builtin_ia32_stmxcsr() & kFlushToZero, 0u);
  }
  EXPECT_EQ(__builtin_ia32_stmxcsr() & kFlushToZero, kFlushToZero);
  fesetmode(&mode);
#endif
}

TEST(Math, PowHasTheScriptLanguagesSpecialCases) {
  const struct {
    double x, y, power;
  } cases[] = {{2, 10, 1024},        {-2, -3, -0.125},   {kNaN, 0, 1},           {1, kNaN, kNaN},
               {-8, 1.0 / 3, kNaN},  {0, -1, kInfinity}, {0, -0.5, kInfinity},   {1, kInfinity, kNaN},
               {0.5, kInfinity, 0},  {2, -kInfinity, 0}, {-1, 4294967297.0, -1}, {kInfinity, 0.5, kInfinity},
               {kInfinity, -0.5, 0}, {-1, INT32_MIN, 1}, {16, 0.25, 2}};
  for (const auto& c : cases) {
    const double power = Math::Pow(c.x, c.y);
    EXPECT_TRUE(std::isnan(c.power) ? std::isnan(power) : power == c.power) << c.x << " ^ " << c.y;
  }
}

// Expected values worked out in exact arithmetic: the exponent of two rounded to double, its fraction's
// power rounded once. Correctly rounded, the first would print as 3.16227766016838e+20.
TEST(Math, PowersRoundTheirExponentOfTwoFirst) {
  const struct {
    double x, y, power;
  } pows[] = {{10, 20.5, 3.16227766016836e+20},
              {10, -20.5, 3.1622776601683988e-21},
              {7, 30.5, 5.963348912463014e+25},
              {2, 1e300, kInfinity},
              {0.5, 1e300, 0},
              {1e300, 1e300, kInfinity},
              {1e-300, 1e300, 0}};
  for (const auto& c : pows) EXPECT_EQ(Math::Pow(c.x, c.y), c.power) << c.x << " ^ " << c.y;
  const struct {
    double x, power;
  } exps[] = {{50, 5.184705528587097e+21},
              {-50, 1.9287498479639084e-22},
              {100, 2.6881171418161614e+43},
              {0, 1},
              {-kInfinity, 0},
              {kInfinity, kInfinity},
              {1000, kInfinity},
              {-1000, 0}};
  for (const auto& c : exps) EXPECT_EQ(Math::Exp(c.x), c.power) << c.x;
  EXPECT_TRUE(std::isnan(Math::Exp(kNaN)));
}

TEST(Random, GivesTheSequenceOfItsSeed) {
  Random random(1);
  EXPECT_EQ(random.Next(), 1745237431);
  EXPECT_EQ(random.Below(0), 0);
  EXPECT_EQ(random.Next(), 762975995);
  EXPECT_EQ(random.Below(1000), 499981080 % 1000);
}

}  // namespace
}  // namespace lirra
