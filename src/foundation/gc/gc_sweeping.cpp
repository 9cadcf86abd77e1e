// Sweeping. All dead objects are destroyed before any memory is reused. Blocks with room wait until their
// pool needs a cell or the next collection begins. Full blocks are swept at once after a full collection;
// after one that ends in slices they too wait, and are swept a few at a time whenever the collector needs
// a block, so that the closing pause does not grow with the heap.
#include <cstring>
#include <vector>

#include "foundation/gc/gc.h"

namespace lirra {
namespace {

// The most blocks that one step sweeps: a few tens of microseconds.
constexpr size_t kBlocksPerSweepStep = 256;

// Calls `visit` with each cell of the block that has kFinalize but neither kMarked nor kQueued, and its
// flags, taking the flags four at a time. What locates the cells is held apart from the block, which a visit
// could change as far as the compiler knows; a call of its own leaves enough registers for that.
template <typename Visit>
[[gnu::noinline]] void ForEachUnreachedFinalizable(GcBlock& block, Visit visit) {
  constexpr int kMarkedShift = __builtin_ctz(GcFlag::kFinalize) - __builtin_ctz(GcFlag::kMarked);
  constexpr int kQueuedShift = __builtin_ctz(GcFlag::kFinalize) - __builtin_ctz(GcFlag::kQueued);
  static_assert(kMarkedShift > 0 && kQueuedShift > 0);
  constexpr uint32_t kFinalizeBits = GcFlag::kFinalize * 0x01010101u;
  // A cell's address is its flag's address times the size, plus this.
  const uintptr_t cellSize = block.cellSize;
  const uintptr_t offset =
      reinterpret_cast<uintptr_t>(block.Cell(0)) - reinterpret_cast<uintptr_t>(block.Flags()) * cellSize;
  uint8_t* const end = block.Flags() + block.cellCount;
  for (uint8_t* flags = block.Flags(); flags < end; flags += sizeof(uint32_t)) {
    uint32_t word;
    std::memcpy(&word, flags, sizeof word);
    // The bit of kFinalize in each byte, where the cell is neither marked nor queued.
    for (uint32_t cells = word & ~(word << kMarkedShift) & ~(word << kQueuedShift) & kFinalizeBits; cells != 0;
         cells &= cells - 1) {
      uint8_t& cellFlags = flags[static_cast<unsigned>(__builtin_ctz(cells)) / 8];
      visit(reinterpret_cast<void*>(offset + reinterpret_cast<uintptr_t>(&cellFlags) * cellSize), cellFlags);
    }
  }
}

}  // namespace

void Gc::FinishSweeping() {
  ForEachPool([this](GcPool& pool) {
    while (pool.unswept) SweepNextBlock(pool);
  });
}

void Gc::SweepSome() {
  PauseTimer timer(*this, GcPauseKind::Sweeping);
  size_t budget = kBlocksPerSweepStep;
  ForEachPool([&](GcPool& pool) {
    for (; budget > 0 && pool.unswept; --budget) SweepNextBlock(pool);
  });
}

// When every block swept in a step stays full, the pool takes a fresh block instead. Until a collection is
// due, the pool keeps a block in which nothing is alive, since it would otherwise give it back only to take
// another straight away; once one is due, the blocks go back as they are swept, so that the collection
// starts with the heap no larger than if every dead block had gone back at once.
void Gc::SweepUntilAvailable(GcPool& pool) {
  if (!pool.unswept) return;
  PauseTimer timer(*this, GcPauseKind::Sweeping);
  for (size_t budget = kBlocksPerSweepStep; budget > 0 && !pool.available && pool.unswept; --budget) {
    SweepNextBlock(pool, IsCollectionDue(blockCount_ - unsweptBlocks_) ? DeadBlock::Return : DeadBlock::Keep);
  }
}

void Gc::ClearMarks() {
  FinishSweeping();
  ForEachPool([](GcPool& pool) { pool.blocks.ForEach([](GcBlock& block) { block.ClearMarks(); }); });
  largeBlocks_.ForEach([](GcLargeBlock& block) { block.flags &= ~(GcFlag::kMarked | GcFlag::kQueued); });
}

void Gc::Sweep(SweepFull full) {
  ++stats_.sweeps;
  EmptyZeroCountTable();
  ClearDeadWeakLinks();
  Notify(&GcObserver::BeforeSweep);
  FinalizeUnmarked();
  // Destructors may have stored references, and made weak links to the dead.
  DrainMarkStack();
  ClearDeadWeakLinks();

  ForEachPool([&](GcPool& pool) { SweepPool(pool, full); });
  largeBlocks_.ForEach([this](GcLargeBlock& block) {
    if (!(block.flags & GcFlag::kMarked)) FreeLarge(block);
  });
  SetMarking(false);
  Notify(&GcObserver::AfterSweep);
  blocksSinceCollection_ = 0;
}

void Gc::ClearDeadWeakLinks() {
  std::vector<void*> dead;
  for (const auto& [target, links] : weakLinks_) {
    if (!IsMarked(target)) dead.push_back(target);
  }
  for (void* target : dead) ClearWeakLinksTo(target);
}

void Gc::ClearWeakLinksTo(void* object) {
  while (FlagsOf(object) & GcFlag::kWeaklyHeld) {
    GcWeakLink* link = weakLinks_[object].First();
    link->SetTarget(nullptr);
    link->OnTargetDied();
  }
}

// The flags are read again before each destructor, since the one before may have reached an object.
void Gc::FinalizeUnmarked() {
  constexpr uint8_t kLive = GcFlag::kMarked | GcFlag::kQueued;
  const auto finalizeIfDead = [](void* object, uint8_t& flags) {
    if ((flags & (GcFlag::kFinalize | kLive)) == GcFlag::kFinalize) RunDestructor(object, flags);
  };
  for (GcPool& pool : pools_[kScannedPools]) {
    pool.blocks.ForEach([&](GcBlock& block) { ForEachUnreachedFinalizable(block, finalizeIfDead); });
  }
  largeBlocks_.ForEach([&](GcLargeBlock& block) { finalizeIfDead(block.Object(), block.flags); });
}

void Gc::Finalize(void* object) {
  uint8_t& flags = FlagsOf(object);
  if (flags & GcFlag::kFinalize) RunDestructor(object, flags);
}

void Gc::RunDestructor(void* object, uint8_t& flags) {
  flags &= ~GcFlag::kFinalize;
  static_cast<CollectedObject*>(object)->~CollectedObject();
}

void Gc::SweepPool(GcPool& pool, SweepFull full) {
  pool.available = nullptr;
  pool.blocks.ForEach([&](GcBlock& block) {
    if (block.freeCells || full == SweepFull::Later) {
      block.unswept = true;
      block.nextAvailable = std::exchange(pool.unswept, &block);
      ++unsweptBlocks_;
    } else {
      SweepBlock(pool, block);
    }
  });
}

void Gc::SweepNextBlock(GcPool& pool, DeadBlock dead) {
  GcBlock& block = *std::exchange(pool.unswept, pool.unswept->nextAvailable);
  block.unswept = false;
  --unsweptBlocks_;
  SweepBlock(pool, block, dead);
}

// A dead block that is kept counts as one taken since the collection, as a fresh one would, so that the
// next collection comes no later.
void Gc::SweepBlock(GcPool& pool, GcBlock& block, DeadBlock dead) {
  if (block.HasCell(GcFlag::kMarked)) {
    block.FreeUnmarkedCells();
  } else if (dead == DeadBlock::Keep) {
    block.MakeEmpty();
    blocksSinceCollection_ += block.blockCount;
  } else {
    pool.blocks.Remove(&block);
    return FreeBlocks(&block, block.blockCount);
  }
  if (block.freeCells) block.nextAvailable = std::exchange(pool.available, &block);
}

}  // namespace lirra
