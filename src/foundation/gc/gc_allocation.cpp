// Everything about allocation beyond taking a ready cell, including the decision when to collect.
#include <algorithm>

#include "foundation/gc/gc.h"
#include "foundation/gc/gc_page_map.h"
#include "foundation/memory/page_heap.h"

namespace lirra {
namespace {

// A collection is due when this share of the collector's blocks is new. The minimum, 16 MB, keeps a small heap
// from being marked over and over for a few megabytes: what a player holds at rest, its built-in classes
// above all, is about a megabyte to mark, which objects that die young would otherwise pay for again and
// again.
constexpr size_t kNewBlocksDivisor = 4;
constexpr size_t kMinNewBlocks = 4096;
// Incremental marking starts while this share of the page heap is still idle, so that it can end in time.
constexpr size_t kHeadroomDivisor = 10;
// Without incremental marking, a page heap below this size grows rather than collects.
constexpr size_t kMinBlocksForFullCollection = 1024;
// A full zero-count table is worth a collection only while the heap is small enough to mark in no time.
// Otherwise a script that drops objects in a loop would take time in proportion to all that is alive.
constexpr size_t kMaxBlocksForZeroCountCollection = 256;

constexpr size_t kGrowthDivisor = 4;
constexpr size_t kMaxGrowthBlocks = 4096;

void* TakeIdleBlocks(size_t count, bool zeroed) {
  return PageHeap::Global().Alloc(count, {.mayExpand = false, .zeroed = zeroed});
}

}  // namespace

bool Gc::BeforeSlowAllocation(uint8_t& flags, Need need) {
  if (Memory::TakeFault()) {
    if (need == Need::Optional) return false;
    Memory::SetExhausted();
  }
  if (collecting_) {
    flags |= GcFlag::kMarked;
  } else if (divertAllocation_) {
    DoDivertedWork();
  }
  return true;
}

void* Gc::AllocSlowly(size_t size, uint8_t flags, Need need) {
  if (!BeforeSlowAllocation(flags, need)) return nullptr;
  return size <= GcSizeClasses::kMaxSize ? AllocSmall(size, flags, need) : AllocLarge(size, flags, need);
}

void* Gc::AllocSmall(size_t size, uint8_t flags, Need need) {
  const size_t sizeClass = kGcSizeClasses.IndexFor(size);
  GcPool& pool = PoolFor(sizeClass, flags);
  SweepUntilAvailable(pool);
  if (!pool.available && !AddBlockTo(pool, kGcSizeClasses.CellSize(sizeClass), 1, need)) return nullptr;
  return TakeCell(pool, sizeClass, flags);
}

void* Gc::AllocPacked(size_t size, Need need) {
  uint8_t flags = GcFlag::kAllocated;
  if (!BeforeSlowAllocation(flags, need)) return nullptr;
  const size_t sizeClass = kGcPackedClasses.IndexFor(size);
  GcPool& pool = packedPools_[sizeClass];
  SweepUntilAvailable(pool);
  const size_t cellSize = kGcPackedClasses.CellSize(sizeClass);
  if (!pool.available && !AddBlockTo(pool, cellSize, kGcPackedClasses.Blocks(sizeClass), need))
    return nullptr;
  GcBlock* block = pool.available;
  void* cell = block->TakeCell(flags);
  if (!block->freeCells) pool.available = block->nextAvailable;
  return std::memset(cell, 0, cellSize);
}

void* Gc::AddBlockTo(GcPool& pool, size_t cellSize, size_t blocks, Need need) {
  void* storage = AllocBlocks(blocks, false, need);
  if (!storage) return nullptr;
  GcBlock* block = new (storage) GcBlock(*this, cellSize, blocks);
  GcPageMap::AddSmall(*block);
  pool.blocks.PushFront(block);
  block->nextAvailable = std::exchange(pool.available, block);
  return block;
}

void* Gc::AllocLarge(size_t size, uint8_t flags, Need need) {
  const size_t count = (sizeof(GcLargeBlock) + size + kBlockSize - 1) / kBlockSize;
  void* storage = AllocBlocks(count, true, need);
  if (!storage) return nullptr;
  auto* block = new (storage) GcLargeBlock{this, {}, static_cast<uint32_t>(count), flags};
  GcPageMap::AddLarge(*block);
  largeBlocks_.PushFront(block);
  return block->Object();
}

void Gc::DoDivertedWork() {
  if (stress_ == GcStress::CollectAlways || IsZeroCountCollectionDue()) {
    Collect();
  } else if (stress_ == GcStress::MarkAlways) {
    marking_ ? MarkSlice({}) : StartIncrementalCollection({});
  }
  UpdateDiversion();
}

void Gc::UpdateDiversion() {
  divertAllocation_ = collecting_ || stress_ != GcStress::None || IsZeroCountCollectionDue();
}

bool Gc::IsZeroCountCollectionDue() const {
  return zeroCountTable_.size() >= kZeroCountLimit && !releasing_ &&
         blockCount_ <= kMaxBlocksForZeroCountCollection;
}

bool Gc::IsCollectionDue(size_t heapBlocks) const {
  return deferrals_ == 0 && blocksSinceCollection_ >= std::max(heapBlocks / kNewBlocksDivisor, kMinNewBlocks);
}

void* Gc::AllocBlocks(size_t count, bool zeroed, Need need) {
  if (!IsWithinLimit(count) && !HasRoomWithinLimit(count, need)) return nullptr;
  void* blocks = incremental_ ? TakeBlocksIncrementally(count, zeroed) : TakeBlocksOrCollect(count, zeroed);
  if (!blocks) blocks = GrowForBlocks(count, zeroed, need);
  if (!blocks) return nullptr;
  blockCount_ += count;
  blocksSinceCollection_ += count;
  Notify(&GcObserver::OnBlocksChanged, static_cast<ptrdiff_t>(count));
  return blocks;
}

// The limit holds for all the blocks of the page heap, those of the ordinary allocator too: a movie that
// keeps what it makes may keep most of it outside this heap, as display objects do.
bool Gc::IsWithinLimit(size_t count) const {
  return PageHeap::Global().GetUsage().inUse + count <= heapLimitBlocks_;
}

// Past the limit, a full collection tells a heap that is alive from one that only holds garbage. Once memory
// counts as exhausted the player is winding up, and no collection is tried again.
bool Gc::HasRoomWithinLimit(size_t count, Need need) {
  if (!collecting_ && !Memory::IsExhausted()) {
    Collect();
    FinishSweeping();
    if (IsWithinLimit(count)) return true;
  }
  // A single request too large for the room that is left is refused alone; a full heap is what the movie
  // keeps.
  if (need == Need::Vital || !IsWithinLimit(heapLimitBlocks_ / 2)) Memory::SetExhausted();
  return need == Need::Vital;
}

void* Gc::TakeBlocksIncrementally(size_t count, bool zeroed) {
  if (marking_) {
    MarkSlice();
  } else {
    if (unsweptBlocks_ != 0) SweepSome();
    if (unsweptBlocks_ == 0 && IsCollectionDue()) {
      const PageHeap::Usage usage = PageHeap::Global().GetUsage();
      if (usage.Idle() * kHeadroomDivisor < usage.committed) StartIncrementalCollection();
    }
  }
  if (void* blocks = TakeIdleBlocks(count, zeroed)) return blocks;
  // The heap would grow otherwise, and a script that drops large objects in a loop would go on growing it
  // while the idle share stayed above the headroom.
  if (!marking_ && unsweptBlocks_ == 0 && IsCollectionDue()) StartIncrementalCollection();
  FinishIncrementalCollection();
  return TakeIdleBlocks(count, zeroed);
}

void* Gc::TakeBlocksOrCollect(size_t count, bool zeroed) {
  if (void* blocks = TakeIdleBlocks(count, zeroed)) return blocks;
  if (!IsCollectionDue() || PageHeap::Global().GetUsage().committed < kMinBlocksForFullCollection)
    return nullptr;
  Collect();
  return TakeIdleBlocks(count, zeroed);
}

void* Gc::GrowForBlocks(size_t count, bool zeroed, Need need) {
  PageHeap& heap = PageHeap::Global();
  heap.Expand(
      std::max(count, std::min(count + heap.GetUsage().committed / kGrowthDivisor, kMaxGrowthBlocks)));
  if (void* blocks = heap.Alloc(count, {.zeroed = zeroed})) return blocks;
  // One last try before memory counts as exhausted; from then on the player is only winding up.
  if (!collecting_ && !Memory::IsExhausted()) {
    Collect();
    FinishSweeping();
  }
  return heap.Alloc(count, {.zeroed = zeroed, .need = need});
}

void Gc::FreeBlocks(void* start, size_t count) {
  Notify(&GcObserver::OnBlocksChanged, -static_cast<ptrdiff_t>(count));
  blockCount_ -= count;
  blocksSinceCollection_ -= std::min(blocksSinceCollection_, count);
  GcPageMap::Remove(start, count);
  PageHeap::Global().Free(start);
}

void Gc::FreeLarge(GcLargeBlock& block) {
  largeBlocks_.Remove(&block);
  FreeBlocks(&block, block.blockCount);
}

void Gc::Free(const void* object) {
  if (!object || Of(object).collecting_ || (FlagsOf(object) & GcFlag::kCounted)) return;
  Of(object).Reclaim(const_cast<void*>(object));
}

// The mark stack may still name the object; ScanQueued sees that it is gone.
void Gc::Reclaim(void* object) {
  ClearWeakLinksTo(object);
  Finalize(object);
  ClearWeakLinksTo(object);  // Those that the destructor made.
  if (GcLargeBlock::IsLarge(object)) return FreeLarge(*BlockHeaderOf<GcLargeBlock>(object));

  GcBlock* block = BlockHeaderOf<GcBlock>(object);
  if (!block->freeCells && !block->unswept) {
    GcPool& pool = PoolFor(kGcSizeClasses.IndexFor(block->cellSize), FlagsOf(object));
    block->nextAvailable = std::exchange(pool.available, block);
  }
  block->ReturnCell(block->IndexOf(object));
}

}  // namespace lirra
