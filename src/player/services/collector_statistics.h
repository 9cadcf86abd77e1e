// The report on the collector's work that the "DumpGCStats" setting asks for when a player ends.
#pragma once

#include <string>

namespace lirra {

struct GcStats;

std::string FormatCollectorStatistics(const GcStats& stats);
// To "gcstats.txt" in the current folder, if that can be written.
void WriteCollectorStatistics(const GcStats& stats);

}  // namespace lirra
