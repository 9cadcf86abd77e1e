#include "foundation/memory/page_heap.h"

#include <sys/mman.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/memory.h"
#include "foundation/memory/poison.h"

#ifdef LIRRA_ASAN
#include <sanitizer/lsan_interface.h>
#endif

namespace lirra {
namespace {

constexpr size_t kInitialBlocks = 64;
constexpr size_t kGrowthUnit = 32;
constexpr size_t kReserveDivisor = 16;

// Shorter runs have a list for each length; longer ones share lists, which are kept in ascending order.
constexpr size_t kFirstSharedLength = 16;
constexpr size_t kLengthsPerSharedList = 8;

constexpr size_t kIdlePercent = 15;
constexpr size_t kDecommitDivisor = 3;
constexpr size_t kMinDecommitBlocks = 32;

// Settles for less where the address space is limited.
LazyBuffer ReserveArena(size_t blocks) {
  for (; blocks >= kInitialBlocks; blocks /= 2) {
    if (auto arena = LazyBuffer::Create(blocks * kBlockSize)) return std::move(*arena);
  }
  DieOfExhaustion();
}

}  // namespace

void DieOfExhaustion() {
  std::fputs("Lirra Player has run out of memory.\n", stderr);
  std::_Exit(EXIT_FAILURE);
}

PageHeap& PageHeap::Global() {
  static PageHeap* const heap = new PageHeap;
  return *heap;
}

PageHeap::PageHeap(size_t maxBlocks, std::chrono::nanoseconds decommitDelay)
    : arena_(ReserveArena(maxBlocks)), decommitDelay_(decommitDelay) {
  auto storage = LazyBuffer::Create((arena_.size() / kBlockSize + 1) * sizeof(Run));
  if (!storage) DieOfExhaustion();
  recordStorage_ = std::move(*storage);
  records_ = reinterpret_cast<Run*>(recordStorage_.data());
  for (Run& head : lists_) head.previous = head.next = &head;
  Grow(kInitialBlocks, OrdinaryCapacity());
}

PageHeap::~PageHeap() { Unpoison(arena_.data(), blockCount_ * kBlockSize); }

void* PageHeap::Alloc(size_t count, Request request) {
  uint8_t* start;
  bool dirty;
  {
    SpinLock::Guard guard(lock_);
    Run* run = Obtain(count, request);
    if (!run) return nullptr;
    start = AddressOf(run);
    dirty = run->dirty;
  }
  Unpoison(start, count * kBlockSize);
  if (request.zeroed && dirty) std::memset(start, 0, count * kBlockSize);
  return start;
}

void PageHeap::Free(void* start) {
  SpinLock::Guard guard(lock_);
  Run* run = RunAt(start);
  if (!run) return;
  Poison(start, run->length * kBlockSize);
  usage_.inUse -= run->length;
  run = Merge(run);
  run->dirty = true;
  Enlist(run);
  DecommitIfIdle();
}

bool PageHeap::Expand(size_t count) {
  SpinLock::Guard guard(lock_);
  return Grow(count, std::min(OrdinaryCapacity(), limit_));
}

void PageHeap::DecommitIdle() {
  SpinLock::Guard guard(lock_);
  Decommit(usage_.Idle());
}

void PageHeap::SetLimit(size_t blocks) {
  SpinLock::Guard guard(lock_);
  limit_ = blocks;
}

size_t PageHeap::RunLength(const void* start) const {
  SpinLock::Guard guard(lock_);
  const Run* run = RunAt(start);
  return run ? run->length : 0;
}

PageHeap::Usage PageHeap::GetUsage() const {
  SpinLock::Guard guard(lock_);
  return usage_;
}

size_t PageHeap::ListIndex(size_t length) {
  if (length < kFirstSharedLength) return length - 1;
  return std::min(kFirstSharedLength - 1 + (length - kFirstSharedLength) / kLengthsPerSharedList, kListCount - 1);
}

PageHeap::Run* PageHeap::RunAt(const void* start) const {
  const size_t index = (reinterpret_cast<uintptr_t>(start) - reinterpret_cast<uintptr_t>(Base())) / kBlockSize;
  if (index >= blockCount_ || records_[index].length == 0 || records_[index].free) return nullptr;
  return &records_[index];
}

size_t PageHeap::OrdinaryCapacity() const {
  const size_t capacity = arena_.size() / kBlockSize;
  return capacity - capacity / kReserveDivisor;
}

PageHeap::Run* PageHeap::Obtain(size_t count, Request request) {
  if (count > 0 && usage_.inUse + count <= std::min(OrdinaryCapacity(), limit_)) {
    if (Run* run = Take(count)) return run;
    if (request.mayExpand) {
      // Committed and decommitted runs do not merge, so a full arena may yet hold a run that is long enough.
      if (!Grow(count, OrdinaryCapacity())) Decommit(usage_.Idle());
      if (Run* run = Take(count)) return run;
    }
  }
  if (request.need == Need::Optional) return nullptr;

  Memory::SetExhausted();
  if (Run* run = Take(count)) return run;
  if (!Grow(count, arena_.size() / kBlockSize)) DieOfExhaustion();
  return Take(count);
}

// Mostly the free runs are a few long ones in the last lists, which the bits lead to past the empty ones.
PageHeap::Run* PageHeap::Take(size_t count) {
  for (uint32_t lists = listsInUse_ >> ListIndex(count) << ListIndex(count); lists != 0; lists &= lists - 1) {
    const size_t list = std::countr_zero(lists);
    for (Run* run = lists_[list].next; run != &lists_[list]; run = run->next) {
      if (run->length < count) continue;
      Unlist(run);
      if (!run->committed) usage_.committed += run->length;
      run->committed = true;
      Split(run, count);
      usage_.inUse += count;
      return run;
    }
    if (lists_[list].next == &lists_[list]) listsInUse_ &= ~(uint32_t{1} << list);
  }
  return nullptr;
}

bool PageHeap::Grow(size_t count, size_t capacity) {
  if (blockCount_ + count > capacity) return false;
  count = std::min((count + kGrowthUnit - 1) / kGrowthUnit * kGrowthUnit, capacity - blockCount_);
  Run* run = &records_[blockCount_];
  run->length = run[count].previousLength = static_cast<uint32_t>(count);
  run->committed = true;
  blockCount_ += count;
  usage_.committed += count;
  Poison(AddressOf(run), count * kBlockSize);
#ifdef LIRRA_ASAN
  // Our records own memory of the C library, which the leak checker would otherwise take for lost.
  if (arena_.size() == kMaxBlocks * kBlockSize) __lsan_register_root_region(AddressOf(run), count * kBlockSize);
#endif
  Enlist(run);
  return true;
}

// Cuts an unlisted run down to `length`; the rest stays free.
void PageHeap::Split(Run* run, size_t length) {
  if (run->length <= length) return;
  Run* rest = run + length;
  *rest = *run;
  rest->length = rest[run->length - length].previousLength = static_cast<uint32_t>(run->length - length);
  run->length = rest->previousLength = static_cast<uint32_t>(length);
  Enlist(rest);
}

// Joins an unlisted run with those of its neighbors that are free and committed as it is.
PageHeap::Run* PageHeap::Merge(Run* run) {
  const auto join = [](Run* low, Run* high) {
    low->length += high->length;
    *high = {};
    low[low->length].previousLength = low->length;
    return low;
  };
  if (Run* after = run + run->length; after->free && after->committed == run->committed) {
    Unlist(after);
    join(run, after);
  }
  if (Run* before = run - run->previousLength; before->free && before->committed == run->committed) {
    Unlist(before);
    run = join(before, run);
  }
  return run;
}

// Decommitted runs go behind all others in the last list, so that they are the last to be used.
void PageHeap::Enlist(Run* run) {
  const size_t list = run->committed ? ListIndex(run->length) : kListCount - 1;
  listsInUse_ |= uint32_t{1} << list;
  Run* head = &lists_[list];
  Run* successor = head;
  if (!run->committed || run->length >= kFirstSharedLength) {
    const auto goesBefore = [run](const Run* other) {
      return run->committed == other->committed ? run->length <= other->length : run->committed;
    };
    successor = head->next;
    while (successor != head && !goesBefore(successor)) successor = successor->next;
  }
  run->free = true;
  run->next = successor;
  run->previous = successor->previous;
  run->previous->next = successor->previous = run;
}

void PageHeap::Unlist(Run* run) {
  run->previous->next = run->next;
  run->next->previous = run->previous;
  run->free = false;
}

void PageHeap::DecommitIfIdle() {
  if (usage_.Idle() * 100 < usage_.committed * kIdlePercent) {
    idleSince_.reset();
  } else if (!idleSince_) {
    idleSince_ = std::chrono::steady_clock::now();
  } else if (const size_t budget = usage_.Idle() / kDecommitDivisor;
             budget >= kMinDecommitBlocks && std::chrono::steady_clock::now() - *idleSince_ >= decommitDelay_) {
    Decommit(budget);
  }
}

// Longest runs first.
void PageHeap::Decommit(size_t budget) {
  for (size_t list = kListCount; budget > 0 && list-- > 0;) {
    Run* head = &lists_[list];
    while (budget > 0) {
      Run* run = head->previous;
      while (run != head && !run->committed) run = run->previous;
      if (run == head) break;
      Unlist(run);
      Split(run, budget);
      budget -= run->length;
      if (madvise(AddressOf(run), run->length * kBlockSize, MADV_DONTNEED) == 0) {
        usage_.committed -= run->length;
        run->committed = run->dirty = false;
        run = Merge(run);
      }
      Enlist(run);
    }
  }
}

}  // namespace lirra
