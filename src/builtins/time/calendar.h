// The Gregorian calendar on time values: milliseconds since the start of 1970, as doubles. Nothing here
// checks a range, and NaN passes through everything.
#pragma once

#include <array>
#include <cstddef>

namespace lirra::Calendar {

inline constexpr double kMsPerMinute = 60000;
inline constexpr double kMsPerDay = 86400000;
inline constexpr int kMonthCount = 12;

// Months count from 0, and days from 1.
enum Field : size_t { Year, Month, Day, Hours, Minutes, Seconds, Milliseconds, FieldCount };
using Fields = std::array<double, FieldCount>;

// Whether it lies within a hundred million days of 1970.
bool IsValid(double time);
// A whole number of milliseconds, or NaN unless it is valid.
double TimeClip(double time);

double DayOf(double time);
// 0 is Sunday.
double WeekDay(double time);
// Negative before 1970 to content before version 8.
double TimeWithinDay(double time, int version);
Fields Split(double time);

// The fields are truncated, and may lie outside their ranges.
double MakeDay(double year, double month, double day);
double MakeTime(const Fields& fields);
// Here a year below 100 counts from 1900.
double TimeFromFields(const Fields& fields);

double LocalTime(double utcTime);
double UtcFromLocal(double localTime);

}  // namespace lirra::Calendar
