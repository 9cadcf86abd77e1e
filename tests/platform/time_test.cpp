#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>

#include "platform/clock.h"
#include "platform/time_zone.h"

namespace lirra {
namespace {

constexpr double kHourMs = 3'600'000;

double UtcOf(int year, int month, int day, int hour = 12) {
  tm date{.tm_hour = hour, .tm_mday = day, .tm_mon = month - 1, .tm_year = year - 1900};
  return static_cast<double>(timegm(&date)) * 1000;
}

// Zones are given by rule, so that the tests need no zone files.
class TimeZoneTest : public testing::Test {
 protected:
  ~TimeZoneTest() override {
    unsetenv("TZ");
    Time::ReloadZone();
  }
  static void UseZone(const char* rule) {
    setenv("TZ", rule, 1);
    Time::ReloadZone();
  }
};

TEST_F(TimeZoneTest, SplitsTheOffsetIntoStandardAndDaylight) {
  const struct {
    const char* rule;
    double standard, january, july;
  } zones[] = {
      {"JST-9", 9, 0, 0},
      {"EST5EDT,M3.2.0,M11.1.0", -5, 0, 1},
      {"AEST-10AEDT,M10.1.0,M4.1.0/3", 10, 1, 0},
      {"LHS-10:30LHD-11,M10.1.0,M4.1.0", 10.5, 0.5, 0},
      {"IST-1GMT0,M10.5.0,M3.5.0/1", 0, 0, 1},  // calls its summer time the standard
  };
  for (const auto& zone : zones) {
    SCOPED_TRACE(zone.rule);
    UseZone(zone.rule);
    EXPECT_EQ(Time::LocalOffsetMs(), zone.standard * kHourMs);
    for (const int year : {-20000, 1950, 2006, 250000}) {
      EXPECT_EQ(Time::DaylightOffsetMs(UtcOf(year, 1, 15)), zone.january * kHourMs) << year;
      EXPECT_EQ(Time::DaylightOffsetMs(UtcOf(year, 7, 15)), zone.july * kHourMs) << year;
    }
    EXPECT_EQ(Time::DaylightOffsetMs(NAN), 0);
  }
}

TEST_F(TimeZoneTest, ChangesAtTheMillisecondOfTheRule) {
  UseZone("CET-1CEST,M3.5.0,M10.5.0/3");
  const double spring = UtcOf(2024, 3, 31, 1);
  const double autumn = UtcOf(1960, 10, 30, 1);
  EXPECT_EQ(Time::DaylightOffsetMs(spring - 1), 0);
  EXPECT_EQ(Time::DaylightOffsetMs(spring), kHourMs);
  EXPECT_EQ(Time::DaylightOffsetMs(autumn - 1), kHourMs);
  EXPECT_EQ(Time::DaylightOffsetMs(autumn), 0);
}

TEST_F(TimeZoneTest, NoticesANewZoneInTheNextMinute) {
  VirtualClock clock;
  UseZone("JST-9");
  ASSERT_EQ(Time::LocalOffsetMs(), 9 * kHourMs);
  setenv("TZ", "HST10", 1);
  EXPECT_EQ(Time::LocalOffsetMs(), 9 * kHourMs);
  clock.Advance(60'000);
  EXPECT_EQ(Time::LocalOffsetMs(), -10 * kHourMs);
}

// Dates made by old content show it.
TEST(UtcClock, KeepsAFractionOfAMillisecond) {
  bool fraction = false;
  for (int i = 0; i < 10 && !fraction; ++i) fraction = std::fmod(Time::NowUtcMs(), 1) != 0;
  EXPECT_TRUE(fraction);
}

TEST(VirtualClock, MovesBothClocksAndGivesWayAgain) {
  {
    VirtualClock clock(INT32_MAX);
    clock.SetUtcMs(5000);
    clock.Advance(3);
    EXPECT_EQ(Clock::NowMs(), int64_t{INT32_MAX} + 3);
    EXPECT_EQ(Clock::Now31(), 2);
    EXPECT_EQ(Time::NowUtcMs(), 5003);
  }
  EXPECT_FALSE(Clock::IsVirtual());
  EXPECT_GT(Time::NowUtcMs(), UtcOf(2020, 1, 1));
}

}  // namespace
}  // namespace lirra
