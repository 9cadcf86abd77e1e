#include "foundation/memory.h"

#include <array>
#include <cstring>
#include <utility>

#include "foundation/memory/page_heap.h"
#include "foundation/memory/size_class_pool.h"
#include "foundation/memory/spin_lock.h"
#include "platform/platform_file.h"

namespace lirra::Memory {
namespace {

using PoolSizes = SizeClasses<SizeClassPool::kPayload>;
constexpr PoolSizes kPoolSizes;
constexpr size_t kCacheLine = 64;

// A pool's lock is taken before the page heap's.
struct alignas(kCacheLine) LockedPool : SizeClassPool {
  using SizeClassPool::SizeClassPool;
  SpinLock lock;
};

// Ready before any constructor runs and never destroyed, so static objects may allocate and free.
union SharedPools {
  template <size_t... kIndexes>
  constexpr explicit SharedPools(std::index_sequence<kIndexes...>)
      : pools{LockedPool(kPoolSizes.CellSize(kIndexes))...} {}
  ~SharedPools() {}

  LockedPool pools[kPoolSizes.Count()];
};
constinit SharedPools shared{std::make_index_sequence<kPoolSizes.Count()>()};

void* NewRun(size_t size, PageHeap::Request request) {
  if (size > PageHeap::kMaxBlocks * kBlockSize) return nullptr;
  const size_t count = (size + kBlockSize - 1) / kBlockSize;
  char* run = static_cast<char*>(PageHeap::Global().Alloc(count, request));
  if (run) Poison(run + size, count * kBlockSize - size);
  return run;
}

inline void* Allocate(size_t size, Need need, bool zeroed) {
  if (TakeFault()) [[unlikely]] {
    if (need == Need::Optional) return nullptr;
    SetExhausted();
  }
  if (size > PoolSizes::kMaxSize) return NewRun(size, {.zeroed = zeroed, .need = need});

  LockedPool& pool = shared.pools[kPoolSizes.IndexFor(size)];
  char* cell;
  {
    SpinLock::Guard guard(pool.lock);
    cell = static_cast<char*>(pool.Alloc(need));
  }
  if (!cell) return nullptr;
  if (zeroed) std::memset(cell, 0, size);
  Poison(cell + size, pool.CellSize() - size);
  return cell;
}

}  // namespace

void* New(size_t size) { return Allocate(size, Need::Optional, false); }
void* NewZeroed(size_t size) { return Allocate(size, Need::Optional, true); }
void* NewRecord(size_t size) { return Allocate(size, Need::Vital, false); }

void Free(void* storage) {
  if (OffsetInBlock(storage) != 0) [[likely]] {
    auto& pool = static_cast<LockedPool&>(SizeClassPool::Of(storage));
    SpinLock::Guard guard(pool.lock);
    pool.FreeCell(storage);
  } else if (storage) {
    PageHeap::Global().Free(storage);
  }
}

void Startup() { PageHeap::Global(); }

void Shutdown(bool writeLeakFile) {
  if (writeLeakFile) {
    const std::string report = LeakReport();
    if (auto file = PlatformFile::Open("leaks.txt", FileMode::ReadWrite)) file->Write(report);
  }
  PageHeap::Global().DecommitIdle();
}

size_t BytesInUse() {
  size_t bytes = 0;
  for (LockedPool& pool : shared.pools) {
    SpinLock::Guard guard(pool.lock);
    bytes += pool.BytesInUse();
  }
  return bytes;
}

std::string LeakReport() {
  const size_t bytes = BytesInUse();
  return bytes == 0 ? "No leaks!\n" : "Leaked " + std::to_string(bytes) + " bytes\n";
}

void SetLimit(size_t bytes) { PageHeap::Global().SetLimit(bytes == 0 ? PageHeap::kMaxBlocks : bytes / kBlockSize); }

bool detail::CountDownToFault() {
  uint64_t left = faultCountdown.load(std::memory_order_relaxed);
  while (left != 0 && !faultCountdown.compare_exchange_weak(left, left - 1, std::memory_order_relaxed)) {
  }
  return left == 1;
}

}  // namespace lirra::Memory
