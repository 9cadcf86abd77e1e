// The methods of Date. Each getter and setter exists twice: on local time, and further on in UTC.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

#include "builtins/native_dispatch.h"
#include "builtins/time/calendar.h"
#include "builtins/time/date.h"
#include "foundation/numbers/int_conversion.h"
#include "foundation/numbers/num.h"
#include "foundation/text/str_buf.h"
#include "foundation/values/number_text.h"
#include "platform/clock.h"
#include "player/movie/movie.h"
#include "script/objects/native_call.h"

namespace lirra {
namespace {

enum class DateMethod {
  GetFullYear,
  GetYear,
  GetMonth,
  GetDate,
  GetDay,
  GetHours,
  GetMinutes,
  GetSeconds,
  GetMilliseconds,
  SetFullYear,
  SetMonth,
  SetDate,
  SetHours,
  SetMinutes,
  SetSeconds,
  SetMilliseconds,
  GetTime,
  SetTime,
  GetTimezoneOffset,
  ToString,
  SetYear,
  Construct = 256,
  Utc
};

constexpr int kFirstUtcMethod = 128;
constexpr double kShortYearBase = 1900;

// The numbers before the first undefined argument.
struct DateArguments {
  explicit DateArguments(const NativeCall& call) {
    for (; count < values.size() && call.Given(static_cast<int>(count)); ++count) {
      values[count] = call.Number(static_cast<int>(count));
    }
  }

  double First() const { return count > 0 ? values[0] : kNaN; }

  Calendar::Fields values = {0, 0, 1, 0, 0, 0, 0};
  size_t count = 0;
};

int DateRulesVersion(const NativeCall& call) {
  return call.clip && call.clip->movie ? call.clip->movie->ContentVersion() : call.Version();
}

// As in "Mon Jan 5 09:03:07 GMT+0100 2004".
std::string DateText(double time) {
  if (!Calendar::IsValid(time)) return "Invalid Date";
  constexpr std::string_view kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  constexpr std::string_view kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const double local = Calendar::LocalTime(time);
  const Calendar::Fields fields = Calendar::Split(local);
  const auto field = [&](Calendar::Field which) { return TruncateToInt32(fields[which]); };
  const int32_t offset = TruncateToInt32((local - time) / Calendar::kMsPerMinute);
  return StrBuf::Format("%s %s %d %2:%2:%2 GMT%c%2%2 %d", kDays[TruncateToInt32(Calendar::WeekDay(local))],
                        kMonths[field(Calendar::Month)], field(Calendar::Day), field(Calendar::Hours),
                        field(Calendar::Minutes), field(Calendar::Seconds), offset < 0 ? '-' : '+',
                        std::abs(offset) / 60, std::abs(offset) % 60, field(Calendar::Year));
}

double ConstructedTime(const DateArguments& arguments, int version) {
  if (arguments.count == 0) return version >= 8 ? Num::RoundHalfUp(Time::NowUtcMs()) : Time::NowUtcMs();
  if (arguments.count == 1) return arguments.First();
  return Calendar::UtcFromLocal(Calendar::TimeFromFields(arguments.values));
}

double DateField(DateMethod getter, double time) {
  const Calendar::Fields fields = Calendar::Split(time);
  switch (getter) {
    case DateMethod::GetFullYear: return fields[Calendar::Year];
    case DateMethod::GetYear: return fields[Calendar::Year] - kShortYearBase;
    case DateMethod::GetMonth: return fields[Calendar::Month];
    case DateMethod::GetDate: return fields[Calendar::Day];
    case DateMethod::GetDay: return Calendar::WeekDay(time);
    case DateMethod::GetHours: return fields[Calendar::Hours];
    case DateMethod::GetMinutes: return fields[Calendar::Minutes];
    case DateMethod::GetSeconds: return fields[Calendar::Seconds];
    default: return fields[Calendar::Milliseconds];
  }
}

// Keeps the 31st from running over into the month after the one that was asked for.
void ClampDayToMonth(Calendar::Fields& fields) {
  const double month = std::trunc(fields[Calendar::Month]);
  if (month < 0 || month >= Calendar::kMonthCount) return;
  const double year = fields[Calendar::Year];
  const double days = Calendar::MakeDay(year, month + 1, 1) - Calendar::MakeDay(year, month, 1);
  fields[Calendar::Day] = std::min(fields[Calendar::Day], days);
}

// A setter replaces its own field, and takes further arguments for the smaller ones of the day or of the
// time.
double TimeAfterSetter(DateMethod setter, double time, const DateArguments& arguments, int version) {
  using namespace Calendar;
  const size_t first = setter == DateMethod::SetYear
                           ? 0
                           : static_cast<int>(setter) - static_cast<int>(DateMethod::SetFullYear);
  const size_t end = first < Hours ? Hours : FieldCount;
  Fields fields = Split(time);
  fields[first] = arguments.First();
  std::copy_n(arguments.values.begin(), std::min(arguments.count, end - first), fields.begin() + first);

  if (setter == DateMethod::SetYear && fields[Year] >= 0 && fields[Year] <= 99)
    fields[Year] += kShortYearBase;
  if (setter == DateMethod::SetMonth) {
    if (std::isnan(fields[Month])) fields[Month] = 0;
    if (arguments.count < 2 && version >= 7) ClampDayToMonth(fields);
  }
  if (setter == DateMethod::SetMinutes) {
    for (const Field field : {Minutes, Seconds, Milliseconds})
      fields[field] = Number::DoubleToInt32(fields[field]);
  }
  if (first >= Hours) return DayOf(time) * kMsPerDay + MakeTime(fields);
  return MakeDay(fields[Year], fields[Month], fields[Day]) * kMsPerDay + TimeWithinDay(time, version);
}

void DateInstanceMethod(NativeCall& call, Date& date, const DateArguments& arguments) {
  const bool utc = call.methodIndex >= kFirstUtcMethod;
  const auto method = static_cast<DateMethod>(call.methodIndex - (utc ? kFirstUtcMethod : 0));
  if (method < DateMethod::GetFullYear || method > DateMethod::SetYear) return;
  if (method == DateMethod::GetTime) return call.Return(date.time);
  if (method == DateMethod::SetTime) return call.Return(date.time = Calendar::TimeClip(arguments.First()));
  if (method == DateMethod::GetTimezoneOffset) return call.Return(date.TimezoneOffsetMinutes());
  if (method == DateMethod::ToString) {
    return call.Return(ScriptValue::FromCString(Gc::Of(&date), DateText(date.time), DateRulesVersion(call)));
  }

  const double time = !Calendar::IsValid(date.time) ? kNaN : utc ? date.time : Calendar::LocalTime(date.time);
  if (method < DateMethod::SetFullYear) return call.Return(DateField(method, time));
  const double changed = TimeAfterSetter(method, time, arguments, DateRulesVersion(call));
  date.time = Calendar::TimeClip(utc ? changed : Calendar::UtcFromLocal(changed));
  call.Return(date.time);
}

}  // namespace

void NativeDate(NativeCall& call) {
  const auto method = call.Method<DateMethod>();
  if (method == DateMethod::Construct && !call.constructing) return call.Return(DateText(Time::NowUtcMs()));
  const DateArguments arguments(call);
  if (method == DateMethod::Construct) {
    call.NewThisPeer<Date>(ConstructedTime(arguments, DateRulesVersion(call)));
  } else if (method == DateMethod::Utc) {
    if (arguments.count >= 2) call.Return(Calendar::TimeFromFields(arguments.values));
  } else if (Date* date = call.ThisPeer<Date>()) {
    DateInstanceMethod(call, *date, arguments);
  }
}

}  // namespace lirra
