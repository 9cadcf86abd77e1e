// Equal cells carved out of single blocks of the page heap. A block opens with a header, so a cell's pool is
// found from its address and no cell is ever block-aligned. Empty blocks, but for one, go back to the heap.
// There is no lock: a pool belongs to one thread, or its owner guards it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/memory/intrusive_list.h"
#include "foundation/memory/poison.h"
#include "foundation/memory/size_classes.h"

namespace lirra {

class SizeClassPool {
 public:
  static constexpr size_t kHeaderSize = 64;
  static constexpr size_t kPayload = kBlockSize - kHeaderSize;

  // `cellSize` is at most kPayload.
  constexpr explicit SizeClassPool(size_t cellSize)
      : cellSize_(cellSize <= sizeof(void*) ? sizeof(void*)
                                            : (cellSize + sizeof(void*) - 1) & -sizeof(void*)),
        cellsPerBlock_(kPayload / cellSize_) {}
  SizeClassPool(const SizeClassPool&) = delete;
  SizeClassPool& operator=(const SizeClassPool&) = delete;
  // Returns every block, whether or not its cells were freed.
  ~SizeClassPool();

  static SizeClassPool& Of(const void* cell) { return *BlockHeaderOf<Block>(cell)->pool; }

  // An uninitialized cell; null only if it is optional.
  [[nodiscard]] void* Alloc(Need need = Need::Vital) {
    Block* block = available_.First();
    if (!block && !(block = NewBlock(need))) return nullptr;
    void* cell = block->freeCells;
    if (cell) {
      Unpoison(cell, cellSize_);
      block->freeCells = *static_cast<void**>(cell);
    } else {
      // With no freed cell about, the cells in use are exactly the first ones.
      cell = reinterpret_cast<char*>(block) + kHeaderSize + block->cellsInUse * cellSize_;
      Unpoison(cell, cellSize_);
    }
    if (++block->cellsInUse == cellsPerBlock_) available_.Remove(block);
    return cell;
  }

  void FreeCell(void* cell) {
    Block* block = BlockHeaderOf<Block>(cell);
    Unpoison(cell, sizeof(void*));
    *static_cast<void**>(cell) = block->freeCells;
    block->freeCells = cell;
    Poison(cell, cellSize_);
    if (block->cellsInUse == cellsPerBlock_) available_.PushFront(block);
    // The only block with room stays, or a lone cell would fetch and return a block each time it is used.
    const bool isOnlyAvailable = !block->available.previous && !block->available.next;
    if (--block->cellsInUse == 0 && !isOnlyAvailable) ReleaseBlock(block);
  }

  size_t CellSize() const { return cellSize_; }
  size_t BytesInUse() const;

 private:
  struct Block {
    SizeClassPool* pool = nullptr;
    void* freeCells = nullptr;
    size_t cellsInUse = 0;
    ListLinks<Block> all;
    ListLinks<Block> available;
  };
  static_assert(sizeof(Block) <= kHeaderSize);

  Block* NewBlock(Need need);
  void ReleaseBlock(Block* block);

  size_t cellSize_;
  size_t cellsPerBlock_;
  IntrusiveList<Block, &Block::all> blocks_;
  IntrusiveList<Block, &Block::available> available_;
};

}  // namespace lirra
