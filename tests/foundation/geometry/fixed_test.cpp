#include "foundation/geometry/fixed.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "foundation/geometry/color.h"
#include "foundation/geometry/fixed_trig.h"
#include "foundation/geometry/point.h"

namespace lirra {
namespace {

constexpr int32_t FixedDegrees(int degrees) { return degrees * Fixed::kOne; }

TEST(Fixed, DivisionRoundsAwayFromZeroAndSaturates) {
  const struct {
    int32_t a, b, quotient;
  } cases[] = {{1, 3, 0x5555},
               {2, 3, 0xAAAB},
               {-1, 2, -0x8000},
               {1, 0x20000, 1},
               {-1, 0x20000, -1},
               {1, 0, INT32_MAX},
               {0, 0, INT32_MAX},
               {-1, 0, INT32_MIN},
               {32767, 1, 0x7FFF0000},
               {32768, 1, INT32_MAX},
               {40000, -1, INT32_MIN},
               {INT32_MIN, -1, INT32_MAX},
               {INT32_MIN, INT32_MAX, -0x10000}};
  for (const auto& c : cases) EXPECT_EQ(Fixed::Div(c.a, c.b), c.quotient) << c.a << " / " << c.b;
}

TEST(Fixed, ProductsRoundHalvesUp) {
  EXPECT_EQ(Fixed::Mul(3, Fixed::kHalf), 2);
  EXPECT_EQ(Fixed::Mul(-3, Fixed::kHalf), -1);
  EXPECT_EQ(Color32::Interpolate(0x000000FFu, 0xFFFFFF00u, Fixed::kHalf), 0x80808080u);
  EXPECT_EQ(Color32::Interpolate(1u, 200u, -1), 1u);
  EXPECT_EQ(Color32::Interpolate(1u, 200u, 3 * Fixed::kOne), 200u);
}

TEST(FixedTrig, SineAndCosineFollowTheTrueOnesOverAllAngles) {
  EXPECT_EQ(FixedTrig::Sin(FixedDegrees(390)), 0x8000);
  EXPECT_EQ(FixedTrig::Sin(FixedDegrees(-90)), -0x10000);
  EXPECT_EQ(FixedTrig::Cos(FixedDegrees(-360)), 0x10000);
  for (int64_t angle = INT32_MIN; angle <= INT32_MAX; angle += 100'003) {
    const double radians = static_cast<double>(angle) / Fixed::kOne * std::numbers::pi / 180;
    ASSERT_NEAR(FixedTrig::Sin(static_cast<int32_t>(angle)), std::sin(radians) * Fixed::kOne, 0.7) << angle;
    ASSERT_NEAR(FixedTrig::Cos(static_cast<int32_t>(angle)), std::cos(radians) * Fixed::kOne, 0.7) << angle;
  }
}

TEST(Point, AngleAndLengthFollowTheTrueOnesAllRound) {
  EXPECT_EQ(Point::Angle({-1, 0}), FixedDegrees(180));
  EXPECT_EQ(Point::Angle({-1, -1}), FixedDegrees(-135));
  EXPECT_EQ(Point::Angle({0, 0}), FixedDegrees(90));
  EXPECT_EQ(Point::Length({3 * 4096, 4 * 4096}), 20480);
  EXPECT_EQ(Point::Length({INT32_MIN, 0}), INT32_MAX);
  for (int32_t x = -100'000; x <= 100'000; x += 2'999) {
    for (int32_t y = -100'000; y <= 100'000; y += 3'001) {
      const double degrees = std::atan2(y, x) * 180 / std::numbers::pi;
      ASSERT_NEAR(Fixed::ToDouble(Point::Angle({x, y})), degrees, 0.001) << x << ", " << y;
      ASSERT_NEAR(Point::Length({x, y}), std::hypot(x, y), 4) << x << ", " << y;
    }
  }
  EXPECT_EQ(Point::Normalize({300'000, -400'000}, 20), (Point{12, -16}));
  EXPECT_EQ(Point::Normalize({0, 0}, 20), Point{});
}

}  // namespace
}  // namespace lirra
