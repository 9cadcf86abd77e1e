#include "foundation/memory/shared_pools.h"

#include <algorithm>
#include <utility>

namespace lirra {

// Ready before any constructor runs and never destroyed, so static objects may allocate and free.
union SharedPools::State {
  template <size_t... kIndexes>
  constexpr explicit State(std::index_sequence<kIndexes...>) : pools{Pool(kIndexes)...} {}
  ~State() {}

  Pool pools[kPoolSizes.Count()];
};

constinit SharedPools::State SharedPools::state_{std::make_index_sequence<kPoolSizes.Count()>()};
constinit thread_local SharedPools::Cache SharedPools::cache_{};
constinit SpinLock SharedPools::cachesLock_;
constinit IntrusiveList<SharedPools::Cache, &SharedPools::Cache::links> SharedPools::caches_;

// Keeps the calling thread's cache in use, and empties it when the thread ends.
class SharedPools::OpenCache {
 public:
  OpenCache() {
    cache_.opened = true;
    cache_.limit = kCellsPerClass;
    SpinLock::Guard guard(cachesLock_);
    caches_.PushFront(&cache_);
  }

  ~OpenCache() {
    cache_.limit = 0;
    for (size_t sizeClass = 0; sizeClass < kPoolSizes.Count(); ++sizeClass) {
      while (void* cell = cache_.Pop(sizeClass)) GiveToPool(cell);
    }
    SpinLock::Guard guard(cachesLock_);
    caches_.Remove(&cache_);
  }

 private:
  static constexpr uint32_t kCellsPerClass = 16;
};

void* SharedPools::TakeFromPool(size_t sizeClass, Need need) {
  Pool& pool = state_.pools[sizeClass];
  SpinLock::Guard guard(pool.lock);
  return pool.Alloc(need);
}

void SharedPools::GiveUncached(void* cell) {
  if (!cache_.opened) {
    thread_local const OpenCache untilThreadEnds;
  }
  GiveToPool(cell);
}

void SharedPools::GiveToPool(void* cell) {
  Pool& pool = PoolOf(cell);
  SpinLock::Guard guard(pool.lock);
  pool.FreeCell(cell);
}

size_t SharedPools::BytesInUse() {
  size_t handedOut = 0;
  size_t cached = 0;
  for (Pool& pool : state_.pools) {
    SpinLock::Guard cachesGuard(cachesLock_);
    caches_.ForEach([&](const Cache& cache) { cached += cache.Count(pool.sizeClass) * pool.CellSize(); });
    SpinLock::Guard poolGuard(pool.lock);
    handedOut += pool.BytesInUse();
  }
  return handedOut - std::min(cached, handedOut);
}

}  // namespace lirra
