// What a Date object holds.
#pragma once

#include "builtins/time/calendar.h"
#include "script/objects/native_peer.h"

namespace lirra {

class Date final : public NativePeer {
 public:
  explicit Date(double utcTime) : NativePeer(NativeKind::Date), time(utcTime) {}

  // Positive west of Greenwich.
  double TimezoneOffsetMinutes() const { return (time - Calendar::LocalTime(time)) / Calendar::kMsPerMinute; }

  double time;  // In UTC. The constructor stores any number, so it may be out of range as well as NaN.
};

}  // namespace lirra
