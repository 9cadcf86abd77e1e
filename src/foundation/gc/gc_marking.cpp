// Marking. An object is unreached, then queued, then marked once it has been scanned; one that holds no
// pointers is marked at once.
#include <cstdint>

#include "foundation/gc/gc.h"
#include "foundation/gc/gc_page_map.h"
#include "foundation/gc/machine_stack.h"

namespace lirra {
namespace {

constexpr uint8_t kReached = GcFlag::kMarked | GcFlag::kQueued;

bool InSameBlock(const void* a, const void* b) { return BlockHeaderOf<char>(a) == BlockHeaderOf<char>(b); }

}  // namespace

void Gc::NoteStore(const void* slot, uintptr_t word) {
  const auto address = reinterpret_cast<uintptr_t>(slot);
  Gc* gc = GcPageMap::OwnerOf(address);
  if (!gc || !gc->marking_) return;
  const GcCell container = GcPageMap::Containing(gc, address);
  if (!container || !(*container.flags & GcFlag::kMarked)) return;
  if (const GcCell target = GcPageMap::Referent(gc, word)) gc->Shade(target.object, *target.flags);
}

inline void Gc::Shade(void* object, uint8_t& flags) {
  if (flags & kReached) return;
  if (!(flags & GcFlag::kScanned)) {
    flags |= GcFlag::kMarked;
    return;
  }
  flags |= GcFlag::kQueued;
  if (!markStack_.Push(object)) markStackOverflowed_ = true;
}

void Gc::ScanObject(void* object, uint8_t& flags) {
  flags = (flags & ~GcFlag::kQueued) | GcFlag::kMarked;
  ScanRange(object, SizeOf(object));
}

// The loop of ScanRange, built into ScanQueued as well, which hands it the reader that it holds for all.
[[gnu::always_inline]] inline void Gc::ScanWords(const GcPageReader& map, const void* start, size_t bytes) {
  ++stats_.itemsScanned;
  stats_.bytesScanned += bytes;
#pragma GCC unroll 4
  for (size_t i = 0; i < bytes / sizeof(uintptr_t); ++i) {
    const GcCell cell = map.Referent(PeekWord(start, i), kReached);
    if (!cell) continue;
    // A neighbor is in the cache already, and a block has too few cells for this to recurse deeply.
    if ((*cell.flags & GcFlag::kScanned) && InSameBlock(cell.object, start)) {
      ScanObject(cell.object, *cell.flags);
    } else {
      Shade(cell.object, *cell.flags);
    }
  }
}

void Gc::ScanRange(const void* start, size_t bytes) { ScanWords(GcPageReader(this), start, bytes); }

// The mutator may free a queued object before it is scanned. A small block stays until the sweep, and the
// stack is emptied before then, so a small object's flags are read in its block: a freed cell has none, and
// one made again in its place is not queued. A large object's blocks go back to the page heap at once, so
// the page map must still know it.
void Gc::ScanQueued(size_t maxItems) {
  const GcPageReader map(this);
  for (; maxItems > 0 && !markStack_.empty(); --maxItems) {
    char* object = static_cast<char*>(markStack_.Pop());
    uint8_t* flags;
    size_t size;
    if (!GcLargeBlock::IsLarge(object)) [[likely]] {
      GcBlock* block = BlockHeaderOf<GcBlock>(object);
      flags = &block->Flags()[block->IndexOf(object)];
      size = block->cellSize;
    } else {
      const GcCell cell = GcPageMap::Referent(this, reinterpret_cast<uintptr_t>(object));
      if (!cell) continue;
      flags = cell.flags;
      size = BlockHeaderOf<GcLargeBlock>(object)->ObjectSize();
    }
    if (!(*flags & GcFlag::kQueued)) continue;
    *flags = (*flags & ~GcFlag::kQueued) | GcFlag::kMarked;
    ScanWords(map, object, size);
  }
}

// Objects for which the mark stack had no room are found again by their flag.
void Gc::DrainMarkStack() {
  const auto scanIfQueued = [this](void* object, uint8_t& flags) {
    if (!(flags & GcFlag::kQueued)) return;
    ScanObject(object, flags);
    ScanQueued(SIZE_MAX);
  };
  ScanQueued(SIZE_MAX);
  while (std::exchange(markStackOverflowed_, false)) {
    for (GcPool& pool : pools_[kScannedPools]) {
      pool.blocks.ForEach([&](GcBlock& block) {
        for (size_t i = 0; i < block.cellCount; ++i) scanIfQueued(block.Cell(i), block.Flags()[i]);
      });
    }
    largeBlocks_.ForEach([&](GcLargeBlock& block) { scanIfQueued(block.Object(), block.flags); });
  }
}

void Gc::ScanRoots() {
  if (emptyString_) Shade(emptyString_, FlagsOf(emptyString_));
  SpinLock::Guard guard(rootLock_);
  roots_.ForEach([this](const GcRoot& root) { ScanRange(root.start_, root.bytes_); });
}

// Compiled code may keep nothing but a pointer into the middle of an object, so on a stack those count too.
template <typename Visit>
void Gc::ForEachStackObject(Visit visit) {
  const auto scan = [&](const void* start, size_t bytes) {
    for (size_t i = 0; i < bytes / sizeof(uintptr_t); ++i) {
      if (const GcCell cell = GcPageMap::Containing(this, PeekWord(start, i))) visit(cell);
    }
  };
  WithMachineStack(scan);
  SpinLock::Guard guard(rootLock_);
  parkedStacks_.ForEach([&](const GcRoot& stack) { scan(stack.start_, stack.bytes_); });
}

void Gc::ScanStacks() {
  ForEachStackObject([this](GcCell cell) { Shade(cell.object, *cell.flags); });
  DrainMarkStack();
}

// An object whose pin cannot be recorded keeps it, and is then left to a collection.
void Gc::PinStackObjects() {
  ForEachStackObject([this](GcCell cell) {
    if ((*cell.flags & (GcFlag::kCounted | GcFlag::kPinned)) != GcFlag::kCounted) return;
    *cell.flags |= GcFlag::kPinned;
    (void)pinned_.Push(cell.object);
  });
}

void Gc::UnpinStackObjects() {
  while (!pinned_.empty()) {
    const GcCell cell = GcPageMap::Referent(this, reinterpret_cast<uintptr_t>(pinned_.Pop()));
    if (cell) *cell.flags &= ~GcFlag::kPinned;
  }
}

void Gc::Park(void (*wait)(void*), void* context) {
  WithMachineStack([&](const void* start, size_t bytes) {
    GcRoot stack;
    stack.SetRange(start, bytes);
    {
      SpinLock::Guard guard(rootLock_);
      parkedStacks_.PushFront(&stack);
    }
    wait(context);
    SpinLock::Guard guard(rootLock_);
    parkedStacks_.Remove(&stack);
  });
}

}  // namespace lirra
