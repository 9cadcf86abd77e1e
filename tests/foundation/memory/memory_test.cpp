#include "foundation/memory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "foundation/memory/buffer.h"
#include "foundation/memory/lazy_buffer.h"
#include "foundation/memory/page_heap.h"
#include "foundation/memory/poison.h"
#include "foundation/memory/size_class_pool.h"

namespace lirra {
namespace {

bool IsFilledWith(const void* start, size_t size, uint8_t byte) {
  const auto* bytes = static_cast<const uint8_t*>(start);
  return std::all_of(bytes, bytes + size, [byte](uint8_t b) { return b == byte; });
}

TEST(Memory, ServesEachSizeFromTheSmallestCellOrRunThatHoldsIt) {
  for (auto [size, cell] : {std::pair{0, 8}, {8, 8}, {9, 16}, {128, 128}, {129, 144}, {2016, 2016}}) {
    void* storage = Memory::New(size);
    EXPECT_EQ(SizeClassPool::Of(storage).CellSize(), cell) << size;
    Memory::Free(storage);
  }
  for (auto [size, blocks] : {std::pair{2017, 1}, {4096, 1}, {4097, 2}}) {
    void* storage = Memory::New(size);
    EXPECT_EQ(PageHeap::Global().RunLength(storage), blocks) << size;
    Memory::Free(storage);
  }
  for (size_t size : {SIZE_MAX, SIZE_MAX - 4000, size_t{1} << 40}) EXPECT_EQ(Memory::New(size), nullptr);
}

void ChurnAndVerify(unsigned seed) {
  struct Held {
    void* storage = nullptr;
    size_t size = 0;
    uint8_t fill = 0;
  };
  std::mt19937 random(seed);
  std::vector<Held> held(300);
  for (int step = 0; step < 20000; ++step) {
    Held& slot = held[random() % held.size()];
    ASSERT_TRUE(IsFilledWith(slot.storage, slot.size, slot.fill));
    Memory::Free(slot.storage);
    slot.size = random() % (step % 64 == 0 ? 100000 : step % 4 == 0 ? 2100 : 130);
    slot.storage = Memory::NewZeroed(slot.size);
    ASSERT_TRUE(IsFilledWith(slot.storage, slot.size, 0));
    ASSERT_EQ(reinterpret_cast<uintptr_t>(slot.storage) % (slot.size && slot.size % 16 == 0 ? 16 : 8), 0);
    slot.fill = static_cast<uint8_t>(random());
    std::memset(slot.storage, slot.fill, slot.size);
  }
  for (Held& slot : held) Memory::Free(slot.storage);
}

TEST(Memory, ThreadsNeverShareStorageAndLeakNothing) {
  const size_t before = Memory::BytesInUse();
  std::vector<std::thread> threads;
  for (unsigned seed = 0; seed < 3; ++seed) threads.emplace_back(ChurnAndVerify, seed);
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(Memory::BytesInUse(), before);
}

struct PooledRecord : Pooled {
  char payload[40];
};

TEST(Memory, ReportsRecordsThatWereNotDeleted) {
  auto record = std::make_unique<PooledRecord>();
  EXPECT_EQ(Memory::LeakReport(), "Leaked 40 bytes\n");
  record.reset();
  EXPECT_EQ(Memory::LeakReport(), "No leaks!\n");
}

TEST(Memory, RunningOutFailsBuffersButOnlyFlagsRecords) {
  Memory::FailNthAllocation(2);
  ByteBuffer bytes;
  EXPECT_TRUE(bytes.Push(7));
  EXPECT_FALSE(bytes.Resize(100));
  EXPECT_EQ(bytes.size(), 1);
  EXPECT_EQ(bytes[0], 7);

  Memory::SetLimit(1 << 20);
  EXPECT_FALSE(bytes.Resize(2 << 20));
  EXPECT_FALSE(Memory::IsExhausted());
  std::vector<std::unique_ptr<PooledRecord>> records(30000);
  for (auto& record : records) record = std::make_unique<PooledRecord>();
  EXPECT_TRUE(Memory::IsExhausted());
  Memory::SetLimit(0);
  Memory::SetExhausted(false);
}

#ifdef LIRRA_ASAN
TEST(MemoryDeathTest, SanitizerSeesFreedCellsAndOverruns) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  char* cell = static_cast<char*>(Memory::New(20));
  volatile char* bytes = cell;
  EXPECT_DEATH(bytes[20] = 1, "AddressSanitizer");
  Memory::Free(cell);
  EXPECT_DEATH(bytes[0] = 1, "AddressSanitizer");
}
#endif

TEST(SizeClassPool, ReusesTheCellsOfAFullBlockAndReturnsEmptyBlocks) {
  const size_t before = PageHeap::Global().GetUsage().inUse;
  const auto blocks = [&] { return PageHeap::Global().GetUsage().inUse - before; };
  {
    SizeClassPool pool(2016);
    void* cells[] = {pool.Alloc(), pool.Alloc(), pool.Alloc(), pool.Alloc()};
    pool.FreeCell(cells[0]);
    EXPECT_EQ(pool.Alloc(), cells[0]);
    EXPECT_EQ(blocks(), 2);
    for (void* cell : cells) pool.FreeCell(cell);
    EXPECT_EQ(blocks(), 1);
  }
  EXPECT_EQ(blocks(), 0);
}

TEST(PageHeap, MergesFreedNeighborsAndGrowsInSteps) {
  PageHeap heap(1024);
  void* runs[] = {heap.Alloc(20, {}), heap.Alloc(24, {}), heap.Alloc(20, {})};
  EXPECT_EQ(heap.Alloc(1, {.mayExpand = false}), nullptr);
  for (int i : {0, 2, 1, 1}) heap.Free(runs[i]);
  EXPECT_EQ(heap.Alloc(64, {.mayExpand = false}), runs[0]);
  EXPECT_NE(heap.Alloc(33, {}), nullptr);
  EXPECT_EQ(heap.GetUsage().committed, 128);
  EXPECT_EQ(heap.GetUsage().inUse, 97);
}

// A request takes the first run that is long enough from the list of the shortest lengths that may have one,
// however often the lists have run empty and been refilled.
TEST(PageHeap, TakesFromTheShortestListThatHasARunLongEnough) {
  PageHeap heap(1024);
  for (int round = 0; round < 3; ++round) {
    // Free runs of 3, 9 and 40 blocks, kept apart by runs in use, and no others.
    void* runs[6];
    for (int i = 0; i < 6; ++i) runs[i] = heap.Alloc(i % 2 ? 1 : std::array{3, 9, 40}[i / 2], {});
    while (heap.Alloc(1, {.mayExpand = false})) {
    }
    for (int i = 0; i < 6; i += 2) heap.Free(runs[i]);
    EXPECT_EQ(heap.Alloc(2, {.mayExpand = false}), runs[0]);
    EXPECT_EQ(heap.Alloc(20, {.mayExpand = false}), runs[4]);
    EXPECT_EQ(heap.Alloc(5, {.mayExpand = false}), runs[2]);
    EXPECT_EQ(heap.Alloc(1, {.mayExpand = false}), static_cast<char*>(runs[0]) + 2 * kBlockSize);
    EXPECT_EQ(heap.Alloc(4, {.mayExpand = false}), static_cast<char*>(runs[2]) + 5 * kBlockSize);
    EXPECT_EQ(heap.Alloc(20, {.mayExpand = false}), static_cast<char*>(runs[4]) + 20 * kBlockSize);
    EXPECT_EQ(heap.GetUsage().inUse, heap.GetUsage().committed);
  }
}

TEST(PageHeap, GivesBackAThirdOfWhatStaysIdle) {
  for (auto [delay, committed] : {std::pair{std::chrono::hours(1), 384}, {std::chrono::hours(0), 256}}) {
    PageHeap heap(1024, delay);
    void* small = heap.Alloc(64, {});
    void* large = heap.Alloc(320, {});
    std::memset(large, 1, 320 * kBlockSize);
    heap.Free(large);
    EXPECT_EQ(heap.GetUsage().committed, 384);
    heap.Free(small);
    EXPECT_EQ(heap.GetUsage().committed, committed);
    // Only all the pieces together are long enough.
    ASSERT_TRUE(heap.Expand(576));
    void* whole = heap.Alloc(960, {.zeroed = true});
    ASSERT_NE(whole, nullptr);
    EXPECT_TRUE(IsFilledWith(whole, 384 * kBlockSize, 0));
  }
}

TEST(PageHeap, KeepsAReserveForVitalRequests) {
  PageHeap heap(256);
  while (heap.Alloc(1, {})) {
  }
  EXPECT_EQ(heap.GetUsage().inUse, 240);
  EXPECT_FALSE(Memory::IsExhausted());
  EXPECT_NE(heap.Alloc(1, {.need = Need::Vital}), nullptr);
  EXPECT_TRUE(Memory::IsExhausted());
  Memory::SetExhausted(false);
}

TEST(Buffer, AppendsItselfAndRefusesSizesThatWouldWrap) {
  Buffer<uint32_t> words;
  ASSERT_TRUE(words.Push(1) && words.Push(2) && words.Append(words) && words.Resize(5));
  words.Consume(1);
  EXPECT_EQ(std::vector(words.begin(), words.end()), (std::vector<uint32_t>{2, 1, 2, 0}));
  EXPECT_FALSE(words.Resize((uint64_t{1} << 62) + 1));
  EXPECT_EQ(words.size(), 4);
}

TEST(LazyBuffer, TakesAnAnnouncedSizeAtItsWord) {
  auto buffer = LazyBuffer::Create(uint64_t{1} << 31);
  ASSERT_TRUE(buffer);
  EXPECT_EQ(buffer->Span().back(), 0);
  EXPECT_FALSE(LazyBuffer::Create(UINT64_MAX));
}

}  // namespace
}  // namespace lirra
