// What each block of the page heap is to the collectors, so that any word can be told from a reference with
// one lookup. There is one map for the process. Each collector writes only the entries of its own blocks,
// but a stray word may make it read another's, hence the atomics.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "foundation/gc/gc_block.h"
#include "foundation/memory/page_heap.h"

namespace lirra {

// A live or not yet swept object, or nothing.
struct GcCell {
  explicit operator bool() const { return object != nullptr; }

  void* object = nullptr;
  uint8_t* flags = nullptr;
};

class GcPageMap {
 public:
  static void Attach() {
    base_.store(reinterpret_cast<uintptr_t>(PageHeap::Global().Base()), std::memory_order_relaxed);
  }

  // A packed run's later blocks lead to its first, as those of a large object do.
  static void AddSmall(GcBlock& block) {
    Set(&block, 0, Entry(block.gc, kSmall));
    for (size_t i = 1; i < block.blockCount; ++i) Set(&block, i, Entry(&block, kLargeContinuation));
  }
  static void AddLarge(GcLargeBlock& block) {
    Set(&block, 0, Entry(block.gc, kLargeFirst));
    for (size_t i = 1; i < block.blockCount; ++i) Set(&block, i, Entry(&block, kLargeContinuation));
  }
  static void Remove(const void* start, size_t count) {
    for (size_t i = 0; i < count; ++i) Set(start, i, 0);
  }

  // The collector whose block holds `address`, or null.
  static Gc* OwnerOf(uintptr_t address) { return reinterpret_cast<Gc*>(HeadEntry(address) & ~kKindMask); }

  // The object of `gc` that holds `address`.
  static GcCell Containing(const Gc* gc, uintptr_t address) {
    const uintptr_t inner = address;
    const uintptr_t entry = HeadEntry(address);
    return entry ? Locate(gc, entry, address, inner) : GcCell{};
  }

  // The object of `gc` that `word` points at, with or without a tag.
  // The word is kept in registers: a copy left in the collector's frame would be found by its stack scan,
  // which takes any pointer into an object for a reference.
  [[gnu::always_inline]] static GcCell Referent(const Gc* gc, uintptr_t word) {
    const uintptr_t entry = Get(word);
    if (!entry) return {};
    const bool continued = (entry & kKindMask) == kLargeContinuation;
    const uintptr_t head = continued ? entry & ~kKindMask : word;
    const GcCell cell = Locate(gc, continued ? Get(head) : entry, head, word);
    return reinterpret_cast<uintptr_t>(cell.object) == (word & ~kTagMask) ? cell : GcCell{};
  }

 private:
  friend class GcPageReader;

  // An entry is a collector and a kind; that of a continuation names the run's first block instead.
  enum Kind : uintptr_t { kSmall = 1, kLargeContinuation, kLargeFirst };
  static constexpr uintptr_t kKindMask = 3;
  static constexpr uintptr_t kTagMask = 7;

  static uintptr_t Entry(const void* owner, Kind kind) { return reinterpret_cast<uintptr_t>(owner) | kind; }
  static size_t IndexOf(uintptr_t address) {
    return (address - base_.load(std::memory_order_relaxed)) / kBlockSize;
  }
  static uintptr_t Get(uintptr_t address) {
    const size_t index = IndexOf(address);
    return index < PageHeap::kMaxBlocks ? entries_[index].load(std::memory_order_relaxed) : 0;
  }
  static void Set(const void* start, size_t offset, uintptr_t entry) {
    entries_[IndexOf(reinterpret_cast<uintptr_t>(start)) + offset].store(entry, std::memory_order_relaxed);
  }

  // The entry of the block that holds the header for `address`, which is moved into that block.
  static uintptr_t HeadEntry(uintptr_t& address) {
    const uintptr_t entry = Get(address);
    if ((entry & kKindMask) != kLargeContinuation) return entry;
    address = entry & ~kKindMask;
    return Get(address);
  }

  [[gnu::always_inline]] static GcCell Locate(const Gc* gc, uintptr_t entry, uintptr_t head,
                                              uintptr_t address) {
    const void* pointer = reinterpret_cast<const void*>(address);
    if (entry == Entry(gc, kSmall)) {
      // The address lies in the block, or in a later block of the same packed run.
      GcBlock* block = BlockHeaderOf<GcBlock>(reinterpret_cast<const void*>(head));
      if (address - reinterpret_cast<uintptr_t>(block) < block->firstCell) return {};
      const size_t index = block->IndexOf(pointer);
      if (block->Flags()[index] != 0) return {block->Cell(index), &block->Flags()[index]};
    } else if (entry == Entry(gc, kLargeFirst)) {
      GcLargeBlock* block = BlockHeaderOf<GcLargeBlock>(reinterpret_cast<const void*>(head));
      if (pointer >= block->Object()) return {block->Object(), &block->flags};
    }
    return {};
  }

  static inline std::atomic<uintptr_t> base_;
  static inline std::atomic<uintptr_t> entries_[PageHeap::kMaxBlocks];
};

// GcPageMap::Referent for the words of a range, one after another, with the map's base and the collector's
// entry held in registers. A cell with any of the flags `skip` counts as none: that is known before the
// cell's start is, which spares working that out for the many words that point at objects already reached.
class GcPageReader {
 public:
  explicit GcPageReader(const Gc* gc)
      : gc_(gc),
        base_(GcPageMap::base_.load(std::memory_order_relaxed)),
        small_(GcPageMap::Entry(gc, GcPageMap::kSmall)) {}

  [[gnu::always_inline]] GcCell Referent(uintptr_t word, uint8_t skip) const {
    const uintptr_t page = (word - base_) / kBlockSize;
    if (page >= PageHeap::kMaxBlocks) return {};
    const uintptr_t entry = GcPageMap::entries_[page].load(std::memory_order_relaxed);
    if (entry != small_) [[unlikely]] {
      if (!entry) return {};
      const GcCell cell = GcPageMap::Referent(gc_, word);
      return cell && !(*cell.flags & skip) ? cell : GcCell{};
    }
    GcBlock* block = BlockHeaderOf<GcBlock>(reinterpret_cast<const void*>(word));
    if (word - reinterpret_cast<uintptr_t>(block) < block->firstCell) return {};
    const size_t index = block->IndexOf(reinterpret_cast<const void*>(word));
    uint8_t& flags = block->Flags()[index];
    if (flags == 0 || (flags & skip)) return {};
    char* object = block->Cell(index);
    return reinterpret_cast<uintptr_t>(object) == (word & ~GcPageMap::kTagMask) ? GcCell{object, &flags}
                                                                                : GcCell{};
  }

 private:
  const Gc* gc_;
  uintptr_t base_;
  uintptr_t small_;
};

}  // namespace lirra
