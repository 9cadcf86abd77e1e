// How collected objects lie in memory. A small object is a cell of a 4 KB block that opens with a header and
// one byte of flags per cell; a large one has a run of blocks to itself, behind a short header. Either header
// starts with the collector, which is thus found from any object's address.
//
// Long runs of characters would waste much of a block in either form, so they may instead be packed: cells
// of finely graded sizes in a run of several blocks with one header, which cells cross from block to block.
// Only the page map finds the header of a packed cell, so nothing asks Gc::Of, SizeOf or Free of one.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "foundation/memory/intrusive_list.h"
#include "foundation/memory/poison.h"
#include "foundation/memory/size_classes.h"

namespace lirra {

class Gc;

// Bits of a plain byte, because the sweep tests eight cells at a time. A free cell has none.
namespace GcFlag {
inline constexpr uint8_t kAllocated = 1 << 0;
inline constexpr uint8_t kMarked = 1 << 1;
inline constexpr uint8_t kQueued = 1 << 2;    // Reached, but not yet scanned.
inline constexpr uint8_t kScanned = 1 << 3;   // May hold pointers.
inline constexpr uint8_t kFinalize = 1 << 4;  // A CollectedObject whose destructor has yet to run.
inline constexpr uint8_t kCounted = 1 << 5;   // A CountedObject.
inline constexpr uint8_t kWeaklyHeld = 1 << 6;
inline constexpr uint8_t kPinned = 1 << 7;  // On a machine stack during this release pass.
}  // namespace GcFlag

struct GcBlock {
  static constexpr size_t kFlagsPerWord = sizeof(uint64_t);
  static constexpr int kReciprocalShift = 32;

  GcBlock(Gc& owner, size_t cellBytes, size_t blocks = 1);

  uint8_t* Flags() { return reinterpret_cast<uint8_t*>(this + 1); }
  char* Cell(size_t index) { return reinterpret_cast<char*>(this) + firstCell + index * cellSize; }
  size_t IndexOf(const void* address) const {
    const uintptr_t offset = reinterpret_cast<uintptr_t>(address) - reinterpret_cast<uintptr_t>(this);
    return (offset - firstCell) * reciprocal >> kReciprocalShift;
  }

  void* TakeCell(uint8_t flags) {
    void* cell = freeCells;
    Unpoison(cell, cellSize);
    freeCells = *static_cast<void**>(cell);
    Flags()[IndexOf(cell)] = flags;
    return cell;
  }

  void ReturnCell(size_t index) {
    void* cell = Cell(index);
    Flags()[index] = 0;
    *static_cast<void**>(cell) = freeCells;
    freeCells = cell;
    Poison(cell, cellSize);
  }

  // Whether some cell has the flag `with` and lacks the flag `without`.
  bool HasCell(uint8_t with, uint8_t without = 0);
  void FreeUnmarkedCells();
  // Every cell free, whatever it held: for a block in which nothing is alive.
  void MakeEmpty();
  void ClearMarks();

  Gc* gc;
  void* freeCells = nullptr;
  GcBlock* nextAvailable = nullptr;
  ListLinks<GcBlock> links;
  uint32_t reciprocal;
  uint16_t cellSize;
  uint16_t cellCount;
  uint16_t firstCell;
  uint8_t blockCount;
  bool unswept = false;  // Still holds the dead of the last collection; no cell of it is handed out.
};

struct GcLargeBlock {
  char* Object() { return reinterpret_cast<char*>(this + 1); }
  size_t ObjectSize() const { return blockCount * kBlockSize - sizeof(GcLargeBlock); }
  // No small cell starts this early in its block.
  static bool IsLarge(const void* object) { return OffsetInBlock(object) == sizeof(GcLargeBlock); }

  Gc* gc;
  ListLinks<GcLargeBlock> links;
  uint32_t blockCount;
  uint8_t flags;
};
static_assert(sizeof(GcLargeBlock) < sizeof(GcBlock) && sizeof(GcLargeBlock) % alignof(max_align_t) == 0);

// Blocks of the coarse classes hold at most 32 cells, and so at most that many flag bytes.
using GcSizeClasses = SizeClasses<kBlockSize - sizeof(GcBlock) - 32>;
inline constexpr GcSizeClasses kGcSizeClasses;

// The packed sizes, from above the small sizes that waste much of their block to about the size from which a
// large object's last block wastes little. Each is the largest that so many cells have in so many blocks, and
// at most 1/16 above the one before where such a size exists, so that a run wastes next to nothing and a
// cell little more than that step. The reciprocal in IndexOf stays exact for runs of up to 64 KB.
class GcPackedClasses {
 public:
  static constexpr size_t kMinSize = 512;
  static constexpr size_t kMaxBlocks = 16;

  constexpr GcPackedClasses() {
    for (size_t last = kMinSize - 1; count_ < sizes_.size();) {
      size_t best = 0, bestBlocks = 0;
      for (size_t blocks = 1; blocks <= kMaxBlocks; ++blocks) {
        for (size_t cells = 1; CellSize(blocks, cells) > last; ++cells) {
          const size_t size = CellSize(blocks, cells);
          if (size > kMaxBlocks * kBlockSize / 2) continue;
          const bool step = size * 16 <= last * 17, bestStep = best * 16 <= last * 17 && best != 0;
          const bool better = step ? !bestStep || size > best : !bestStep && (best == 0 || size < best);
          if (better || (size == best && blocks < bestBlocks)) best = size, bestBlocks = blocks;
        }
      }
      if (best == 0) break;
      sizes_[count_] = static_cast<uint16_t>(best);
      blocks_[count_++] = static_cast<uint8_t>(bestBlocks);
      last = best;
    }
  }

  constexpr size_t Count() const { return count_; }
  constexpr size_t MaxSize() const { return sizes_[count_ - 1]; }
  constexpr size_t IndexFor(size_t request) const {
    size_t index = 0;
    while (sizes_[index] < request) ++index;
    return index;
  }
  constexpr size_t CellSize(size_t index) const { return sizes_[index]; }
  constexpr size_t Blocks(size_t index) const { return blocks_[index]; }

 private:
  // The largest multiple of 16 of which `cells`, with a flag byte each, fit behind the header.
  static constexpr size_t CellSize(size_t blocks, size_t cells) {
    return (blocks * kBlockSize - sizeof(GcBlock) - cells) / cells / 16 * 16;
  }

  size_t count_ = 0;
  std::array<uint16_t, 96> sizes_{};
  std::array<uint8_t, 96> blocks_{};
};
inline constexpr GcPackedClasses kGcPackedClasses;

// The blocks of one cell size. Each is on at most one of the two stacks; a full block is on neither.
struct GcPool {
  IntrusiveList<GcBlock, &GcBlock::links> blocks;
  GcBlock* available = nullptr;  // Swept, with a cell to give.
  GcBlock* unswept = nullptr;    // Not yet swept since the last collection.
};

}  // namespace lirra
