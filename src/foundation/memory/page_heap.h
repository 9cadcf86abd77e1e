// Hands out runs of 4 KB blocks from one stretch of address space, which is reserved at the start and
// brought into use from its low end. The runs tile the part in use: the record of a run's first block holds
// its length and that of the run before, so a freed run merges with its neighbors in constant time. Memory
// that lies idle for a while goes back to the system. The last sixteenth is a reserve for vital requests.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "foundation/memory/lazy_buffer.h"
#include "foundation/memory/size_classes.h"
#include "foundation/memory/spin_lock.h"

namespace lirra {

class PageHeap {
 public:
  static constexpr size_t kMaxBlocks = size_t{1} << 20;

  struct Request {
    bool mayExpand = true;
    bool zeroed = false;
    Need need = Need::Optional;
  };

  struct Usage {
    size_t committed = 0;
    size_t inUse = 0;
    size_t Idle() const { return committed - inUse; }
  };

  // The heap of the process. It is never destroyed, since static objects may free into it until the end.
  static PageHeap& Global();

  explicit PageHeap(size_t maxBlocks = kMaxBlocks,
                    std::chrono::nanoseconds decommitDelay = std::chrono::seconds(1));
  PageHeap(const PageHeap&) = delete;
  PageHeap& operator=(const PageHeap&) = delete;
  ~PageHeap();

  // Null only for an optional request.
  [[nodiscard]] void* Alloc(size_t count, Request request);
  // An address at which no run in use starts is ignored.
  void Free(void* start);
  // Grows by at least `count` blocks, but not into the reserve.
  bool Expand(size_t count);
  // Gives all idle memory back to the system now.
  void DecommitIdle();
  // Optional requests fail, and vital ones raise the exhaustion flag, beyond this many blocks in use.
  void SetLimit(size_t blocks);

  size_t RunLength(const void* start) const;
  Usage GetUsage() const;
  const uint8_t* Base() const { return arena_.data(); }

 private:
  // One for each block, and a sentinel behind the last. Only the first of a run has a length.
  struct Run {
    uint32_t length;
    uint32_t previousLength;
    Run* previous;
    Run* next;
    bool free;
    bool committed;
    bool dirty;  // May hold old data.
  };

  static constexpr size_t kListCount = 30;
  static_assert(kListCount <= 32);
  static size_t ListIndex(size_t length);

  uint8_t* AddressOf(const Run* run) { return arena_.data() + (run - records_) * kBlockSize; }
  Run* RunAt(const void* start) const;
  size_t OrdinaryCapacity() const;

  Run* Obtain(size_t count, Request request);
  Run* Take(size_t count);
  bool Grow(size_t count, size_t capacity);
  void Split(Run* run, size_t length);
  Run* Merge(Run* run);
  void Enlist(Run* run);
  static void Unlist(Run* run);
  void DecommitIfIdle();
  void Decommit(size_t budget);

  LazyBuffer arena_;
  LazyBuffer recordStorage_;
  Run* records_ = nullptr;
  std::array<Run, kListCount> lists_{};  // The heads of circular lists of free runs, by length.
  // A bit for each list that may hold a run: set when one is listed, cleared when a search finds it empty.
  uint32_t listsInUse_ = 0;
  size_t blockCount_ = 0;
  size_t limit_ = kMaxBlocks;
  Usage usage_;
  std::chrono::nanoseconds decommitDelay_;
  std::optional<std::chrono::steady_clock::time_point> idleSince_;
  mutable SpinLock lock_;
};

// Ends the process. For when even the reserve is used up, and no state can be trusted any more.
[[noreturn]] void DieOfExhaustion();

}  // namespace lirra
