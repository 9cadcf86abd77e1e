// The pools behind Memory::New, one for each cell size, each under a lock of its own. Taking a lock costs
// more than all the rest, so every thread keeps the last few cells that it freed and serves itself from those
// first.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "foundation/memory/intrusive_list.h"
#include "foundation/memory/poison.h"
#include "foundation/memory/size_class_pool.h"
#include "foundation/memory/spin_lock.h"

namespace lirra {

using PoolSizes = SizeClasses<SizeClassPool::kPayload>;
inline constexpr PoolSizes kPoolSizes;

class SharedPools {
 public:
  static void* Take(size_t sizeClass, Need need) {
    void* cell = cache_.Pop(sizeClass);
    return cell ? cell : TakeFromPool(sizeClass, need);
  }

  static void Give(void* cell) {
    if (!cache_.Push(PoolOf(cell).sizeClass, cell)) GiveUncached(cell);
  }

  // Cached cells count as free.
  static size_t BytesInUse();

 private:
  static constexpr size_t kCacheLine = 64;

  // Its lock is taken before the page heap's.
  struct alignas(kCacheLine) Pool : SizeClassPool {
    constexpr explicit Pool(size_t index) : SizeClassPool(kPoolSizes.CellSize(index)), sizeClass(index) {}

    const size_t sizeClass;
    SpinLock lock;
  };

  // Only its thread changes it; others read the counts for BytesInUse.
  struct Cache {
    void* Pop(size_t sizeClass) {
      void* cell = cells[sizeClass];
      if (!cell) return nullptr;
      Unpoison(cell, kPoolSizes.CellSize(sizeClass));
      cells[sizeClass] = *static_cast<void**>(cell);
      counts[sizeClass].store(Count(sizeClass) - 1, std::memory_order_relaxed);
      return cell;
    }

    bool Push(size_t sizeClass, void* cell) {
      const uint32_t count = Count(sizeClass);
      if (count >= limit) return false;
      Unpoison(cell, sizeof(void*));
      *static_cast<void**>(cell) = cells[sizeClass];
      Poison(cell, kPoolSizes.CellSize(sizeClass));
      cells[sizeClass] = cell;
      counts[sizeClass].store(count + 1, std::memory_order_relaxed);
      return true;
    }

    uint32_t Count(size_t sizeClass) const { return counts[sizeClass].load(std::memory_order_relaxed); }

    uint32_t limit;  // 0 before the thread's first free, and again while it ends.
    bool opened;
    void* cells[kPoolSizes.Count()];
    std::atomic<uint32_t> counts[kPoolSizes.Count()];
    ListLinks<Cache> links;
  };

  class OpenCache;
  union State;

  static Pool& PoolOf(const void* cell) { return static_cast<Pool&>(SizeClassPool::Of(cell)); }
  static void* TakeFromPool(size_t sizeClass, Need need);
  static void GiveUncached(void* cell);
  static void GiveToPool(void* cell);

  [[gnu::tls_model("initial-exec")]] static constinit thread_local Cache cache_;
  static State state_;
  static SpinLock cachesLock_;
  static IntrusiveList<Cache, &Cache::links> caches_;
};

}  // namespace lirra
