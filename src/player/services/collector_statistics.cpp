#include "player/services/collector_statistics.h"

#include <chrono>

#include "foundation/gc/gc.h"
#include "foundation/text/str_buf.h"
#include "platform/platform_file.h"

namespace lirra {

std::string FormatCollectorStatistics(const GcStats& stats) {
  using std::chrono::duration_cast;
  const auto ratio = [](uint64_t total, uint64_t count) { return count != 0 ? total / count : 0; };
  const auto markingMicros = static_cast<uint64_t>(duration_cast<std::chrono::microseconds>(stats.markingTime).count());
  StrBuf text;
  text.AppendFormat("GC Pause (%s): %d millis\n", stats.longestPauseKind == GcPauseKind::Marking ? "mark" : "sweep",
                    duration_cast<std::chrono::milliseconds>(stats.longestPause).count());
  text.AppendFormat("Mark rate: %d mb/s\n", ratio(stats.bytesScanned, markingMicros));
  text.AppendFormat("Average item size: %d bytes\n", ratio(stats.bytesScanned, stats.itemsScanned));
  text.AppendFormat("Items marked: %d\n", stats.itemsScanned);
  text.AppendFormat("Marking increments: %d\n", stats.markingIncrements);
  text.AppendFormat("Sweeps: %d\n", stats.sweeps);
  return text.Take();
}

void WriteCollectorStatistics(const GcStats& stats) {
  if (auto file = PlatformFile::Open("gcstats.txt", FileMode::ReadWrite)) file->Write(FormatCollectorStatistics(stats));
}

}  // namespace lirra
