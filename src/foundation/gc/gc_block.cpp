#include "foundation/gc/gc_block.h"

#include <cstring>

namespace lirra {
namespace {

constexpr uint64_t kEveryByte = 0x0101010101010101;

uint64_t LoadFlagWord(const uint8_t* flags) {
  uint64_t word;
  std::memcpy(&word, flags, sizeof(word));
  return word;
}

// A 1 in each byte of `word` that has the flag.
uint64_t CellsWith(uint64_t word, uint8_t flag) { return word >> __builtin_ctz(flag) & kEveryByte; }

}  // namespace

// The cells fill the end of the block. The flags are padded to whole words, which the division leaves room
// for because everything else in the block is a multiple of 8.
GcBlock::GcBlock(Gc& owner, size_t cellBytes, size_t blocks)
    : gc(&owner),
      reciprocal(static_cast<uint32_t>((uint64_t{1} << kReciprocalShift) / cellBytes + 1)),
      cellSize(static_cast<uint16_t>(cellBytes)),
      cellCount(static_cast<uint16_t>((blocks * kBlockSize - sizeof(GcBlock)) / (cellBytes + 1))),
      firstCell(static_cast<uint16_t>(blocks * kBlockSize - cellCount * cellBytes)),
      blockCount(static_cast<uint8_t>(blocks)) {
  MakeEmpty();
}

void GcBlock::MakeEmpty() {
  Unpoison(Cell(0), size_t{cellCount} * cellSize);
  std::memset(Flags(), 0, firstCell - sizeof(GcBlock));
  // The free list runs in the order of addresses, as ReturnCell would leave it.
  char* const last = Cell(cellCount - 1);
  for (char* cell = Cell(0); cell != last; cell += cellSize) *reinterpret_cast<void**>(cell) = cell + cellSize;
  *reinterpret_cast<void**>(last) = nullptr;
  freeCells = Cell(0);
  Poison(Cell(0), size_t{cellCount} * cellSize);
}

bool GcBlock::HasCell(uint8_t with, uint8_t without) {
  for (size_t i = 0; i < cellCount; i += kFlagsPerWord) {
    const uint64_t word = LoadFlagWord(Flags() + i);
    if (CellsWith(word, with) & ~(without ? CellsWith(word, without) : 0)) return true;
  }
  return false;
}

void GcBlock::FreeUnmarkedCells() {
  if (!HasCell(GcFlag::kAllocated, GcFlag::kMarked)) return;
  for (size_t index = cellCount; index-- > 0;) {
    if ((Flags()[index] & (GcFlag::kAllocated | GcFlag::kMarked)) == GcFlag::kAllocated) ReturnCell(index);
  }
}

void GcBlock::ClearMarks() {
  for (size_t i = 0; i < cellCount; i += kFlagsPerWord) {
    const uint64_t word = LoadFlagWord(Flags() + i) & ~(kEveryByte * (GcFlag::kMarked | GcFlag::kQueued));
    std::memcpy(Flags() + i, &word, sizeof(word));
  }
}

}  // namespace lirra
