// Sweeping. All dead objects are destroyed before any memory is reused. Full blocks are then swept at once;
// the others wait until their pool needs a cell or the next collection begins.
#include <vector>

#include "foundation/gc/gc.h"

namespace lirra {

void Gc::FinishSweeping() {
  ForEachPool([this](GcPool& pool) {
    while (pool.unswept) SweepNextBlock(pool);
  });
}

void Gc::ClearMarks() {
  FinishSweeping();
  ForEachPool([](GcPool& pool) { pool.blocks.ForEach([](GcBlock& block) { block.ClearMarks(); }); });
  largeBlocks_.ForEach([](GcLargeBlock& block) { block.flags &= ~(GcFlag::kMarked | GcFlag::kQueued); });
}

void Gc::Sweep() {
  ++stats_.sweeps;
  EmptyZeroCountTable();
  ClearDeadWeakLinks();
  Notify(&GcObserver::BeforeSweep);
  FinalizeUnmarked();
  // Destructors may have stored references, and made weak links to the dead.
  DrainMarkStack();
  ClearDeadWeakLinks();

  ForEachPool([this](GcPool& pool) { SweepPool(pool); });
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

void Gc::FinalizeUnmarked() {
  const auto finalizeIfDead = [](void* object, uint8_t flags) {
    if ((flags & (GcFlag::kFinalize | GcFlag::kMarked | GcFlag::kQueued)) == GcFlag::kFinalize) Finalize(object);
  };
  for (GcPool& pool : pools_[kScannedPools]) {
    pool.blocks.ForEach([&](GcBlock& block) {
      if (!block.HasCell(GcFlag::kFinalize, GcFlag::kMarked)) return;
      for (size_t i = 0; i < block.cellCount; ++i) finalizeIfDead(block.Cell(i), block.Flags()[i]);
    });
  }
  largeBlocks_.ForEach([&](GcLargeBlock& block) { finalizeIfDead(block.Object(), block.flags); });
}

void Gc::Finalize(void* object) {
  uint8_t& flags = FlagsOf(object);
  if (!(flags & GcFlag::kFinalize)) return;
  flags &= ~GcFlag::kFinalize;
  static_cast<CollectedObject*>(object)->~CollectedObject();
}

void Gc::SweepPool(GcPool& pool) {
  pool.available = nullptr;
  pool.blocks.ForEach([&](GcBlock& block) {
    if (block.freeCells) {
      block.nextAvailable = std::exchange(pool.unswept, &block);
    } else {
      SweepBlock(pool, block);
    }
  });
}

void Gc::SweepNextBlock(GcPool& pool) { SweepBlock(pool, *std::exchange(pool.unswept, pool.unswept->nextAvailable)); }

void Gc::SweepBlock(GcPool& pool, GcBlock& block) {
  if (!block.HasCell(GcFlag::kMarked)) {
    pool.blocks.Remove(&block);
    return FreeBlocks(&block, 1);
  }
  block.FreeUnmarkedCells();
  if (block.freeCells) block.nextAvailable = std::exchange(pool.available, &block);
}

}  // namespace lirra
