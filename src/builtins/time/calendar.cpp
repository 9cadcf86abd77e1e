#include "builtins/time/calendar.h"

#include <algorithm>
#include <cmath>

#include "foundation/numbers/num.h"
#include "platform/time_zone.h"

namespace lirra::Calendar {
namespace {

constexpr double kMsPerSecond = 1000;
constexpr double kMsPerHour = 3600000;
constexpr double kMaxTime = 8.64e15;
constexpr double kEpochYear = 1970;
constexpr double kEpochWeekDay = 4;
constexpr double kMeanYearDays = 365.2425;
constexpr double kYearsPerMonth = 0.08333333333333333;

using MonthStarts = std::array<int, kMonthCount>;
constexpr MonthStarts kCommonMonthStarts = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
constexpr MonthStarts kLeapMonthStarts = {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335};

double PositiveMod(double x, double modulus) {
  const double remainder = std::fmod(x, modulus);
  return remainder < 0 ? remainder + modulus : remainder;
}

double DayFromYear(double year) {
  return 365 * (year - kEpochYear) + std::floor((year - 1969) / 4) - std::floor((year - 1901) / 100) +
         std::floor((year - 1601) / 400);
}

const MonthStarts& MonthStartsOf(double year) {
  const bool leap = std::fmod(year, 4) == 0 && (std::fmod(year, 100) != 0 || std::fmod(year, 400) == 0);
  return leap ? kLeapMonthStarts : kCommonMonthStarts;
}

// No year begins more than two days from where the mean year would have it.
double YearOfDay(double day) {
  const double year = std::floor(day / kMeanYearDays) + kEpochYear;
  return day < DayFromYear(year) ? year - 1 : day >= DayFromYear(year + 1) ? year + 1 : year;
}

}  // namespace

bool IsValid(double time) { return std::fabs(time) <= kMaxTime; }
double TimeClip(double time) { return IsValid(time) ? std::trunc(time) : kNaN; }

double DayOf(double time) { return std::floor(time / kMsPerDay); }
double WeekDay(double time) { return PositiveMod(DayOf(time) + kEpochWeekDay, 7); }

double TimeWithinDay(double time, int version) {
  return version >= 8 ? PositiveMod(time, kMsPerDay) : std::fmod(time, kMsPerDay);
}

Fields Split(double time) {
  const double year = YearOfDay(DayOf(time));
  const double dayOfYear = DayOf(time) - DayFromYear(year);
  const MonthStarts& starts = MonthStartsOf(year);
  const auto month =
      std::count_if(starts.begin() + 1, starts.end(), [&](int start) { return start <= dayOfYear; });
  return {year,
          std::isnan(year) ? kNaN : static_cast<double>(month),
          dayOfYear - starts[month] + 1,
          PositiveMod(std::floor((time + 0.5) / kMsPerHour), 24),
          PositiveMod(std::floor(time / kMsPerMinute), 60),
          PositiveMod(std::floor(time / kMsPerSecond), 60),
          PositiveMod(time, kMsPerSecond)};
}

double MakeDay(double year, double month, double day) {
  month = std::trunc(month);
  year = std::trunc(year) + std::floor(month * kYearsPerMonth);
  month = PositiveMod(month, kMonthCount);
  if (std::isnan(month)) return kNaN;
  return DayFromYear(year) + MonthStartsOf(year)[static_cast<size_t>(month)] + std::trunc(day) - 1;
}

double MakeTime(const Fields& fields) {
  return std::trunc(fields[Hours]) * kMsPerHour + std::trunc(fields[Minutes]) * kMsPerMinute +
         std::trunc(fields[Seconds]) * kMsPerSecond + std::trunc(fields[Milliseconds]);
}

double TimeFromFields(const Fields& fields) {
  const double year = fields[Year] < 100 ? fields[Year] + 1900 : fields[Year];
  return MakeDay(year, fields[Month], fields[Day]) * kMsPerDay + MakeTime(fields);
}

double LocalTime(double utcTime) { return utcTime + Time::LocalOffsetMs() + Time::DaylightOffsetMs(utcTime); }

double UtcFromLocal(double localTime) {
  const double standard = localTime - Time::LocalOffsetMs();
  return standard - Time::DaylightOffsetMs(standard);
}

}  // namespace lirra::Calendar
