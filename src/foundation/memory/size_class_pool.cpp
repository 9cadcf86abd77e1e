#include "foundation/memory/size_class_pool.h"

#include <new>

#include "foundation/memory/page_heap.h"

namespace lirra {

SizeClassPool::~SizeClassPool() {
  blocks_.ForEach([](Block& block) { PageHeap::Global().Free(&block); });
}

size_t SizeClassPool::BytesInUse() const {
  size_t cells = 0;
  blocks_.ForEach([&](const Block& block) { cells += block.cellsInUse; });
  return cells * cellSize_;
}

SizeClassPool::Block* SizeClassPool::NewBlock(Need need) {
  char* storage = static_cast<char*>(PageHeap::Global().Alloc(1, {.need = need}));
  if (!storage) return nullptr;
  Poison(storage + kHeaderSize, kPayload);
  Block* block = new (storage) Block{.pool = this};
  blocks_.PushFront(block);
  available_.PushFront(block);
  return block;
}

void SizeClassPool::ReleaseBlock(Block* block) {
  blocks_.Remove(block);
  available_.Remove(block);
  PageHeap::Global().Free(block);
}

}  // namespace lirra
