#include "foundation/memory.h"

#include <cstring>

#include "foundation/memory/page_heap.h"
#include "foundation/memory/poison.h"
#include "foundation/memory/shared_pools.h"
#include "platform/platform_file.h"

namespace lirra::Memory {
namespace {

void* NewRun(size_t size, PageHeap::Request request) {
  if (size > PageHeap::kMaxBlocks * kBlockSize) return nullptr;
  const size_t count = (size + kBlockSize - 1) / kBlockSize;
  char* run = static_cast<char*>(PageHeap::Global().Alloc(count, request));
  if (run) Poison(run + size, count * kBlockSize - size);
  return run;
}

[[gnu::always_inline]] inline void* Allocate(size_t size, Need need, bool zeroed) {
  if (TakeFault()) [[unlikely]] {
    if (need == Need::Optional) return nullptr;
    SetExhausted();
  }
  if (size > PoolSizes::kMaxSize) return NewRun(size, {.zeroed = zeroed, .need = need});

  const size_t sizeClass = kPoolSizes.IndexFor(size);
  char* cell = static_cast<char*>(SharedPools::Take(sizeClass, need));
  if (!cell) return nullptr;
  if (zeroed) std::memset(cell, 0, size);
  Poison(cell + size, kPoolSizes.CellSize(sizeClass) - size);
  return cell;
}

}  // namespace

void* New(size_t size) { return Allocate(size, Need::Optional, false); }
void* NewZeroed(size_t size) { return Allocate(size, Need::Optional, true); }
void* NewRecord(size_t size) { return Allocate(size, Need::Vital, false); }

void Free(void* storage) {
  if (OffsetInBlock(storage) != 0) [[likely]] {
    SharedPools::Give(storage);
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

size_t BytesInUse() { return SharedPools::BytesInUse(); }

std::string LeakReport() {
  const size_t bytes = BytesInUse();
  return bytes == 0 ? "No leaks!\n" : "Leaked " + std::to_string(bytes) + " bytes\n";
}

void SetLimit(size_t bytes) {
  PageHeap::Global().SetLimit(bytes == 0 ? PageHeap::kMaxBlocks : bytes / kBlockSize);
}

bool detail::CountDownToFault() {
  uint64_t left = faultCountdown.load(std::memory_order_relaxed);
  while (left != 0 && !faultCountdown.compare_exchange_weak(left, left - 1, std::memory_order_relaxed)) {
  }
  return left == 1;
}

}  // namespace lirra::Memory
