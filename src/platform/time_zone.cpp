#include "platform/time_zone.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <mutex>

#include "platform/clock.h"

namespace lirra::Time {
namespace {

constexpr double kMsPerSecond = 1000;
constexpr time_t kSecondsPerDay = 86400;
// The calendar repeats after 400 years, weekdays included.
constexpr time_t kSecondsPerCalendarCycle = 146097 * kSecondsPerDay;

// The zone's offset from UTC, in seconds.
long OffsetAt(time_t moment) {
  tm local{};
  return localtime_r(&moment, &local) ? local.tm_gmtoff : 0;
}

// The smallest offset within a year of the moment, looking in one direction. Going by offsets and not by the
// system's daylight flag also serves the zones that call their summer time the standard.
long SmallestOffset(time_t moment, int direction) {
  constexpr time_t kQuarter = 91 * kSecondsPerDay;
  long smallest = OffsetAt(moment);
  for (int quarter = 1; quarter < 4; ++quarter) {
    smallest = std::min(smallest, OffsetAt(moment + direction * quarter * kQuarter));
  }
  return smallest;
}

// Daylight time has standard time on both sides, which tells it from a lasting change of the zone.
long StandardOffsetAt(time_t moment) {
  return std::max(SmallestOffset(moment, -1), SmallestOffset(moment, 1));
}

class ZoneCache {
 public:
  long StandardOffset() {
    const auto now = static_cast<time_t>(NowUtcMs() / kMsPerSecond);
    const std::lock_guard lock(mutex_);
    if (now / 60 != minute_) {
      tzset();
      minute_ = now / 60;
      standardOffset_ = StandardOffsetAt(now);
    }
    return standardOffset_;
  }

  void Forget() {
    const std::lock_guard lock(mutex_);
    minute_ = kNever;
  }

 private:
  static constexpr time_t kNever = INT64_MIN;
  std::mutex mutex_;
  time_t minute_ = kNever;
  long standardOffset_ = 0;
};

constinit ZoneCache zoneCache;

}  // namespace

double LocalOffsetMs() { return static_cast<double>(zoneCache.StandardOffset()) * kMsPerSecond; }

double DaylightOffsetMs(double utcMs) {
  if (!std::isfinite(utcMs)) return 0;
  const long presentStandard = zoneCache.StandardOffset();

  // Scripts expect the present rule for every year, not the zone's history. Far enough ahead the system knows
  // nothing but that rule, so ask about the same day of a later cycle.
  const auto cycle = static_cast<double>(kSecondsPerCalendarCycle);
  const auto inCycle = static_cast<time_t>(std::fmod(std::floor(utcMs / kMsPerSecond), cycle));
  const time_t moment = inCycle + 2 * kSecondsPerCalendarCycle;
  const long offset = OffsetAt(moment);
  if (offset == presentStandard) return 0;
  return static_cast<double>(offset - StandardOffsetAt(moment)) * kMsPerSecond;
}

void ReloadZone() { zoneCache.Forget(); }

}  // namespace lirra::Time
