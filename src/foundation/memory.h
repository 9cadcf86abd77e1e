// The player's ordinary (not collected) memory. Small requests come from pools of equal cells, larger ones
// from runs of 4 KB blocks; any thread may allocate and free.
//
// There is one rule for running out. A request whose size comes from input may fail, and its caller copes.
// A request of fixed size never fails: it is served from a reserve and raises the exhaustion flag, which
// the player polls in order to abort scripts and quit before the reserve is gone too.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

namespace lirra {

namespace Memory {

// Uninitialized storage, or null. It is 16-aligned if `size` is a multiple of 16, else at least 8-aligned.
// Prefer Buffer (foundation/memory/buffer.h), which owns what it allocates.
[[nodiscard]] void* New(size_t size);
[[nodiscard]] void* NewZeroed(size_t size);
// Uninitialized storage for a record of fixed size. Never null.
[[nodiscard]] void* NewRecord(size_t size);
void Free(void* storage);

// The allocator starts itself on first use; Startup merely takes that cost early.
void Startup();
// Writes "leaks.txt" into the current folder if asked, and hands idle memory back to the system.
void Shutdown(bool writeLeakFile);
// Bytes of pool cells that are handed out; block runs are not counted.
size_t BytesInUse();
std::string LeakReport();

namespace detail {
inline std::atomic<bool> exhausted{false};
inline std::atomic<uint64_t> faultCountdown{0};
bool CountDownToFault();
}  // namespace detail

inline bool IsExhausted() { return detail::exhausted.load(std::memory_order_relaxed); }
inline void SetExhausted(bool exhausted = true) {
  detail::exhausted.store(exhausted, std::memory_order_relaxed);
}

// For tests: the n-th allocation from now, ordinary or collected, finds no memory. 0 disarms.
inline void FailNthAllocation(uint64_t n) { detail::faultCountdown.store(n, std::memory_order_relaxed); }
inline bool IsFaultArmed() { return detail::faultCountdown.load(std::memory_order_relaxed) != 0; }
// Counts one allocation; true if it is the one that has to fail.
inline bool TakeFault() { return IsFaultArmed() && detail::CountDownToFault(); }
// For tests and fuzzers: memory runs out once this many bytes are in use. 0 lifts the limit.
void SetLimit(size_t bytes);

}  // namespace Memory

// Base of long-lived records: `new` and std::make_unique take them from the pools, never yield null, and
// what is not deleted shows in the leak report.
struct Pooled {
  static void* operator new(size_t size) { return Memory::NewRecord(size); }
  static void* operator new(size_t, void* place) { return place; }
  static void operator delete(void* storage) { Memory::Free(storage); }
  static void operator delete(void*, void*) {}
};

}  // namespace lirra
