// The local time zone for the scripts' dates: local time is UTC plus both offsets. A change of zone is
// noticed within a minute.
#pragma once

namespace lirra::Time {

// The zone's present standard-time offset, east positive.
double LocalOffsetMs();
// How far daylight saving moves the clocks at that moment; 0 for a moment that is not finite.
double DaylightOffsetMs(double utcMs);
// Takes note of a changed zone at once.
void ReloadZone();

}  // namespace lirra::Time
