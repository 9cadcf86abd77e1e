#include "foundation/gc/gc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "foundation/gc/fresh_stack.h"
#include "foundation/gc/gc_page_map.h"
#include "foundation/gc/gc_ptr.h"
#include "foundation/gc/rooted.h"
#include "foundation/memory/page_heap.h"

namespace lirra {
namespace {

// Knows which nodes are alive. The second child hangs off an array, which for some nodes is a large object.
struct Node : CountedObject {
  Node(std::set<int>& living, int id) : living(living), id(id) { living.insert(id); }
  ~Node() override {
    if (far) Far() = nullptr;
    EXPECT_EQ(living.erase(id), 1);
  }

  CountedPtr<Node>& Far() { return far[farCount - 1]; }
  CountedPtr<Node>& Child(size_t index) {
    if (index == 0) return near;
    if (!far) far = Gc::Of(this).NewArray<CountedPtr<Node>>(farCount = id % 16 == 0 ? 1500 : 1 + id % 40);
    return Far();
  }

  std::set<int>& living;
  int id;
  CountedPtr<Node> near;
  GcPtr<CountedPtr<Node>> far;
  size_t farCount = 0;
};

class GcTest : public testing::Test {
 protected:
  Node* NewNode() { return gc.New<Node>(living, nextId++); }
  void Collect() {
    OnFreshStack([&] { gc.Collect(); });
  }
  void ReleasePass() {
    OnFreshStack([&] { gc.ReleaseZeroCountObjects(); });
  }
  // Makes nodes whose count has fallen to zero.
  void DropNodes(size_t count) {
    OnFreshStack([&] {
      for (size_t i = 0; i < count; ++i) RootedObject<Node> passing = NewNode();
    });
  }

  std::set<int> living;
  int nextId = 0;
  Gc gc;
};

enum class Regime { StopTheWorld, Incremental, CollectAlways, MarkAlways, ShortOfMemory };

// Rewires a graph at random beside a model of it that knows nodes only by their ids.
class GcGraphTest : public GcTest, public testing::WithParamInterface<Regime> {
 protected:
  static constexpr int kNone = -1;
  static int IdOf(const Node* node) { return node ? node->id : kNone; }

  Node* Wander() {
    Node* node = roots[random() % roots.size()];
    while (node && random() % 16 != 0) {
      Node* child = node->Child(random() % 2);
      if (!child) break;
      node = child;
    }
    return node;
  }

  void Link(Node* parent, size_t index, Node* child) {
    parent->Child(index) = child;
    edges[parent->id][index] = IdOf(child);
  }

  void Mutate() {
    const size_t index = random() % 2;
    Node* parent = Wander();
    if (!parent || random() % 500 == 0) {
      edges.push_back({kNone, kNone});
      roots[random() % roots.size()] = NewNode();
    } else if (random() % 16 != 0) {
      edges.push_back({kNone, kNone});
      Node* inserted = NewNode();
      Link(inserted, random() % 2, parent->Child(index));
      Link(parent, index, inserted);
    } else if (Node* other = Wander()) {
      // Moving a child is what a missing barrier cannot survive; copying one makes cycles.
      Node* child = other->Child(index);
      if (random() % 2) Link(other, index, nullptr);
      Link(parent, random() % 2, child);
    }
  }

  void DoCollectorWork() {
    if (GetParam() == Regime::StopTheWorld) return gc.Collect();
    // The mark stack's next attempt to grow fails.
    if (GetParam() == Regime::ShortOfMemory) Memory::FailNthAllocation(1);
    gc.IsMarking() ? gc.MarkSlice({}) : gc.StartIncrementalCollection({});
    Memory::FailNthAllocation(0);
  }

  std::set<int> Reachable() const {
    std::set<int> reached;
    std::vector<int> pending;
    for (const auto& root : roots) pending.push_back(IdOf(root));
    while (!pending.empty()) {
      const int id = pending.back();
      pending.pop_back();
      if (id != kNone && reached.insert(id).second)
        pending.insert(pending.end(), edges[id].begin(), edges[id].end());
    }
    return reached;
  }

  std::mt19937 random{7};
  std::array<RootedObject<Node>, 8> roots;
  std::vector<std::array<int, 2>> edges;
};

TEST_P(GcGraphTest, FreesAllGarbageAndNothingElse) {
  if (GetParam() == Regime::CollectAlways) gc.SetStress(GcStress::CollectAlways);
  if (GetParam() == Regime::MarkAlways) gc.SetStress(GcStress::MarkAlways);
  const int steps = GetParam() == Regime::CollectAlways ? 100 : 1500;
  for (int round = 0; round < 8; ++round) {
    std::set<int> reachable;
    OnFreshStack([&] {
      for (int step = 1; step <= steps; ++step) {
        Mutate();
        if (step % 50 == 0) DoCollectorWork();
        if (step % 170 == 0) gc.ReleaseZeroCountObjects();
      }
      gc.FinishIncrementalCollection();
      reachable = Reachable();
    });
    ASSERT_TRUE(std::includes(living.begin(), living.end(), reachable.begin(), reachable.end()));
    OnFreshStack([&] {
      if (GetParam() == Regime::StopTheWorld) return gc.Collect();
      gc.StartIncrementalCollection();
      gc.FinishIncrementalCollection();
    });
    ASSERT_EQ(living, reachable);
  }
  gc.DestroyAll();
  EXPECT_TRUE(living.empty());
  EXPECT_EQ(roots[0], nullptr);
}

INSTANTIATE_TEST_SUITE_P(Regimes, GcGraphTest,
                         testing::Values(Regime::StopTheWorld, Regime::Incremental, Regime::CollectAlways,
                                         Regime::MarkAlways, Regime::ShortOfMemory));

TEST_F(GcTest, StoreIntoAScannedObjectSavesTheTarget) {
  RootedObject<Node> root;
  OnFreshStack([&] {
    root = NewNode();
    root->Child(1) = nullptr;
    gc.StartIncrementalCollection();
    ASSERT_TRUE(gc.IsMarking() && Gc::IsMarked(root));
    root->Child(0) = NewNode();
    root->Child(1) = NewNode();  // Blocks away from the start of its array.
    NewNode();
  });
  OnFreshStack([&] { gc.FinishIncrementalCollection(); });
  EXPECT_EQ(living, (std::set{0, 1, 2}));
}

TEST_F(GcTest, RootsCountTaggedPointersButNotInteriorOnes) {
  std::vector<uintptr_t> words(2);
  GcRoot root(gc, words.data(), 2 * sizeof(uintptr_t));
  OnFreshStack([&] {
    words[0] = reinterpret_cast<uintptr_t>(NewNode()) + 7;
    words[1] = reinterpret_cast<uintptr_t>(NewNode()) + 8;
  });
  Collect();
  EXPECT_EQ(living, std::set{0});
}

TEST_F(GcTest, StackKeepsObjectsEvenByInteriorPointersAndWhileParked) {
  OnFreshStack([&] {
    Node* whole = NewNode();
    int* inner = nullptr;
    OnFreshStack([&] { inner = &NewNode()->id; });
    gc.Collect();
    gc.WhileParked([&] { Collect(); });
    EXPECT_EQ(living, (std::set{whole->id, *inner}));
  });
  Collect();
  EXPECT_TRUE(living.empty());
}

TEST_F(GcTest, ReleasePassDestroysChainsButSparesTheRecountedAndTheSticky) {
  RootedObject<Node> recounted;
  WeakPtr<Node> weak;
  OnFreshStack([&] {
    recounted = NewNode();
    recounted->Release();
    recounted->AddRef();
    RootedObject<Node> sticky = NewNode();
    for (int i = 0; i < 0xFFFF; ++i) sticky->AddRef();
    for (int i = 0; i < 0xFFFF; ++i) sticky->Release();
    RootedObject<Node> head = NewNode();
    head->near = NewNode();
    weak = head->near;
  });
  ReleasePass();
  EXPECT_EQ(living, (std::set{0, 1}));
  EXPECT_FALSE(weak);
  EXPECT_FALSE(recounted->IsInZeroCountTable());
  EXPECT_EQ(gc.Stats().sweeps, 0);
}

TEST_F(GcTest, ReleasePassSparesWhatNativeCodeStillHolds) {
  OnFreshStack([&] {
    Node* held = RootedObject<Node>(NewNode());
    gc.ReleaseZeroCountObjects();
    EXPECT_EQ(living, std::set{held->id});
  });
  DropNodes(1);
  ReleasePass();
  EXPECT_TRUE(living.empty());
}

TEST_F(GcTest, FullZeroCountTableCollectsASmallHeapOnly) {
  DropNodes(Gc::kZeroCountLimit);
  EXPECT_EQ(gc.Stats().sweeps, 0);
  OnFreshStack([&] { gc.NewData(0.5); });
  EXPECT_TRUE(living.empty());

  const RootedPtr<char> ballast = gc.NewDataArray<char>(3 << 19);
  DropNodes(Gc::kZeroCountLimit + 10);
  EXPECT_EQ(gc.Stats().sweeps, 1);
  ReleasePass();
  EXPECT_TRUE(living.empty());
}

TEST_F(GcTest, WeakLinksDieWithTheirTargetEvenInsideARoot) {
  struct Links {
    WeakPtr<Node> toLive, toDead, copy;
  };
  auto links = std::make_unique<Links>();
  GcRoot root(gc, links.get(), sizeof(Links));
  RootedObject<Node> live;
  OnFreshStack([&] {
    links->toLive = live = NewNode();
    links->copy = links->toDead = NewNode();
  });
  Collect();
  EXPECT_EQ(links->toLive.Get(), live);
  EXPECT_FALSE(links->toDead || links->copy);
}

// After a collection that ends in slices, even full blocks wait for their sweep. A cell freed in one of them
// meanwhile must wait too: handed out at once, its new object would be swept as one of the dead.
TEST_F(GcTest, CellsFreedBeforeTheirBlockIsSweptWaitForTheSweep) {
  std::vector<RootedObject<Node>> kept(2000);
  std::vector<RootedObject<Node>> fresh(4000);
  std::set<int> expected;
  OnFreshStack([&] {
    for (auto& node : kept) node = NewNode();
    for (size_t i = 0; i < kept.size(); i += 2) kept[i] = nullptr;
    gc.StartIncrementalCollection();
    gc.FinishIncrementalCollection();
    for (size_t i = 1; i < kept.size(); i += 200) kept[i] = nullptr;
    gc.ReleaseZeroCountObjects();
    for (size_t i = 0; i < fresh.size() / 2; ++i) fresh[i] = NewNode();
    gc.Collect();
    for (size_t i = fresh.size() / 2; i < fresh.size(); ++i) fresh[i] = NewNode();
  });
  for (auto* nodes : {&kept, &fresh}) {
    for (const auto& node : *nodes) {
      if (node) expected.insert(node->id);
    }
  }
  EXPECT_EQ(expected.size(), kept.size() / 2 - kept.size() / 200 + fresh.size());
  EXPECT_EQ(living, expected);
}

// A block in which nothing survived is emptied where it lies and given out again by its own pool: each of its
// cells once, with nothing of the dead left in it or in its flags, which the next sweep of the block reads.
TEST_F(GcTest, DeadBlocksTakenAgainByTheirPoolGiveEachCellOnce) {
  for (const size_t keepEvery : {size_t{0}, size_t{1000}, size_t{7}}) {
    // Fewer than would fill the zero-count table, whose release pass would free them cell by cell.
    std::vector<RootedObject<Node>> first(2000);
    std::vector<RootedObject<Node>> second(first.size() / 2);
    std::vector<RootedObject<Node>> third(first.size());
    OnFreshStack([&] {
      for (auto& node : first) node = NewNode();
      for (size_t i = 0; i < first.size(); ++i) {
        if (keepEvery == 0 || i % keepEvery != 0) first[i] = nullptr;
      }
      gc.StartIncrementalCollection();
      gc.FinishIncrementalCollection();
      for (auto& node : second) node = NewNode();
      gc.Collect();
      for (auto& node : third) node = NewNode();
    });
    std::set<const Node*> cells;
    std::set<int> expected;
    for (auto* nodes : {&first, &second, &third}) {
      for (const auto& node : *nodes) {
        if (!node) continue;
        EXPECT_TRUE(cells.insert(node.Get()).second) << keepEvery;
        expected.insert(node->id);
        EXPECT_FALSE(node->near || node->far) << keepEvery;
      }
    }
    Collect();
    EXPECT_EQ(living, expected) << keepEvery;
    for (auto* nodes : {&first, &second, &third}) {
      for (auto& node : *nodes) node = nullptr;
    }
    Collect();
    EXPECT_TRUE(living.empty()) << keepEvery;
  }
}

// A pool that takes its dead blocks again counts them as blocks taken, so that garbage made over and over
// brings the next collection as soon as fresh blocks would: the heap does not grow from one to the next.
TEST_F(GcTest, GarbageTakenBackByItsPoolStillBringsTheNextCollection) {
  gc.ResetStats();
  // Whatever earlier tests have left idle is used up first.
  while (gc.Stats().sweeps < 2) ASSERT_NE(gc.NewDataArray<char>(1600), nullptr);
  const auto mostUntil = [&](uint32_t sweeps) {
    size_t most = 0;
    while (gc.Stats().sweeps < sweeps) {
      if (!gc.NewDataArray<char>(1600)) ADD_FAILURE();
      most = std::max(most, gc.BlockCount());
    }
    return most;
  };
  const size_t early = mostUntil(4);
  EXPECT_LT(mostUntil(12), early + 1024);
}

TEST_F(GcTest, ObjectsFreedWhileQueuedAreNotScanned) {
  // Each is reached from its own root, and the first slice gets through only some of them.
  std::vector<RootedPtr<void*>> arrays(300);
  for (size_t i = 0; i < arrays.size(); ++i) arrays[i] = gc.NewArray<void*>(i % 2 ? 4 : 1000);
  gc.StartIncrementalCollection({});
  const uint64_t scanned = gc.Stats().bytesScanned;
  for (auto& array : arrays) Gc::Free(std::exchange(array, nullptr));
  // Nor are the small ones made in their cells, which are not queued. (A large one would take blocks, and
  // so do the collector's work.)
  std::vector<RootedPtr<void*>> again(arrays.size() / 2);
  for (auto& array : again) array = gc.NewArray<void*>(4);
  gc.MarkSlice();
  EXPECT_EQ(gc.Stats().bytesScanned, scanned);
}

TEST_F(GcTest, GarbageIsCollectedBeforeTheHeapGrows) {
  for (bool incremental : {true, false}) {
    gc.SetIncremental(incremental);
    gc.ResetStats();
    // Whatever earlier tests have left idle is used up first.
    while (gc.Stats().sweeps == 0) ASSERT_NE(gc.NewDataArray<char>(100000), nullptr);
    const size_t allowance = std::max<size_t>(2 * PageHeap::Global().GetUsage().committed, 4096);
    for (int i = 0; i < 50000; ++i) {
      ASSERT_NE(gc.NewDataArray<char>(i % 64 ? 1600 : 40000), nullptr);
      ASSERT_LT(gc.BlockCount(), allowance);
    }
    EXPECT_EQ(gc.Stats().markingIncrements != 0, incremental);
  }
}

// Garbage made while a deferral lasts waits for it to end, and is collected soon after.
TEST_F(GcTest, DeferredCollectionsWaitForTheDeferralToEnd) {
  for (bool incremental : {true, false}) {
    gc.SetIncremental(incremental);
    gc.ResetStats();
    // Idle memory in the page heap is used before anything is collected, and earlier tests may have left
    // much of it: how far this takes to collect says how far the next collection may be.
    int arraysBeforeCollecting = 0;
    for (; gc.Stats().sweeps == 0; ++arraysBeforeCollecting)
      ASSERT_NE(gc.NewDataArray<char>(100000), nullptr);
    gc.FinishIncrementalCollection();
    gc.ResetStats();
    {
      const Gc::Deferral deferral(gc);
      for (int i = 0; i < 600; ++i) ASSERT_NE(gc.NewDataArray<char>(40000), nullptr);
      EXPECT_EQ(gc.Stats().sweeps, 0);
      EXPECT_EQ(gc.Stats().markingIncrements, 0);
    }
    const int patience = 3000 + 3 * arraysBeforeCollecting;
    for (int i = 0; i < patience && gc.Stats().sweeps == 0; ++i)
      ASSERT_NE(gc.NewDataArray<char>(40000), nullptr);
    gc.FinishIncrementalCollection();
    EXPECT_NE(gc.Stats().sweeps, 0);
  }
}

// Packed cells cross from block to block of their run. Every other array of each size is kept by a scanned
// array, one by an interior pointer on the stack and one by a store made while marking; the rest go, and
// their cells are handed out again before the kept ones are checked.
TEST_F(GcTest, PackedArraysLiveByTheirReferencesWhereverTheyLieInTheirRun) {
  std::vector<size_t> sizes;
  for (size_t size = 500; size <= kGcPackedClasses.MaxSize() + 40; size += size / 9) sizes.push_back(size);
  constexpr size_t kEach = 40;
  const auto fill = [](uint8_t* array, size_t size, size_t seed) {
    for (size_t i = 0; i < size; ++i) array[i] = static_cast<uint8_t>(i * 7 + seed);
  };
  const auto holds = [](const uint8_t* array, size_t size, size_t seed) {
    for (size_t i = 0; i < size; ++i) {
      if (array[i] != static_cast<uint8_t>(i * 7 + seed)) return false;
    }
    return true;
  };
  const size_t blocksBefore = gc.BlockCount();
  RootedPtr<GcPtr<uint8_t>> kept = gc.NewArray<GcPtr<uint8_t>>(sizes.size() * kEach + 1);
  OnFreshStack([&] {
    const size_t middle = sizes.size() / 2;
    uint8_t* volatile inner = nullptr;
    for (size_t s = 0; s < sizes.size(); ++s) {
      for (size_t i = 0; i < kEach; ++i) {
        uint8_t* array = gc.NewPackedDataArray<uint8_t>(sizes[s]);
        ASSERT_NE(array, nullptr);
        fill(array, sizes[s], s + i);
        if (i % 2 == 0) kept[s * kEach + i] = array;
        if (s == middle && i == kEach - 1) inner = array + sizes[s] / 2;
      }
    }
    gc.StartIncrementalCollection({});
    uint8_t* late = gc.NewPackedDataArray<uint8_t>(3000);
    fill(late, 3000, 99);
    kept[sizes.size() * kEach] = late;
    gc.FinishIncrementalCollection();
    for (size_t s = 0; s < sizes.size(); ++s) {
      for (size_t i = 1; i < kEach; i += 2) fill(gc.NewPackedDataArray<uint8_t>(sizes[s]), sizes[s], 0);
    }
    EXPECT_TRUE(holds(inner - sizes[middle] / 2, sizes[middle], middle + kEach - 1));
  });
  for (size_t s = 0; s < sizes.size(); ++s) {
    for (size_t i = 0; i < kEach; i += 2)
      EXPECT_TRUE(holds(kept[s * kEach + i], sizes[s], s + i)) << sizes[s];
  }
  EXPECT_TRUE(holds(kept[sizes.size() * kEach], 3000, 99));
  kept = nullptr;
  // The first sweep leaves blocks with room for later; the second collection sweeps them first.
  Collect();
  Collect();
  EXPECT_EQ(gc.BlockCount(), blocksBefore);
}

// Marking reads words through a reader of the page map that skips what it need not look at. It must find
// just what the map finds: the start of a live cell, with or without a tag, of this collector only.
TEST_F(GcTest, PageReaderFindsWhatThePageMapFinds) {
  Gc other;
  std::vector<uintptr_t> starts;
  OnFreshStack([&] {
    const auto keep = [&](const void* object) { starts.push_back(reinterpret_cast<uintptr_t>(object)); };
    for (int i = 0; i < 40; ++i) keep(NewNode());
    for (size_t size : {8, 24, 100, 700, 1900, 3000, 9000, 70000}) {
      keep(gc.NewDataArray<char>(size));
      keep(gc.NewArray<void*>(size / 8));
      keep(other.NewDataArray<char>(size));
    }
    for (size_t size : {520, 1500, 5000, 20000}) {
      for (int i = 0; i < 8; ++i) keep(gc.NewPackedDataArray<char>(size));
    }
    Gc::Free(gc.NewDataArray<char>(40));  // Its cell is free.
  });
  std::vector<uintptr_t> words = {
      0, 1, 7, UINTPTR_MAX, UINTPTR_MAX - 7, reinterpret_cast<uintptr_t>(PageHeap::Global().Base())};
  for (const uintptr_t start : starts) {
    for (const uintptr_t offset : {0, 1, 6, 7, 8, 15, 16, 40, 4095, 4096, 4103, 8192})
      words.insert(words.end(), {start + offset, start - offset});
    words.push_back(start & ~uintptr_t{kBlockSize - 1});
  }
  const GcPageReader reader(&gc);
  size_t found = 0;
  for (const uint8_t skip : {uint8_t{0}, GcFlag::kScanned, GcFlag::kCounted}) {
    for (const uintptr_t word : words) {
      const GcCell expected = GcPageMap::Referent(&gc, word);
      const bool skipped = expected && (*expected.flags & skip);
      const GcCell cell = reader.Referent(word, skip);
      EXPECT_EQ(cell.object, skipped ? nullptr : expected.object) << std::hex << word;
      EXPECT_EQ(cell.flags, skipped ? nullptr : expected.flags) << std::hex << word;
      found += cell.object != nullptr;
    }
  }
  // Each of this collector's objects is found by its start and by its tags, unless skipped.
  EXPECT_GT(found, starts.size() * 8);
}

// Its constructor leaves the bytes as the allocation gave them.
template <size_t kSize>
struct UnsetBytes {
  UnsetBytes() {}
  unsigned char bytes[kSize];
};

// A cell is zeroed however its size was known, in the same cell that an object of the same size left dirty:
// sizes on either side of those zeroed 16 bytes at a time, and sizes that are no multiple of 16.
TEST_F(GcTest, EveryNewCellIsZeroed) {
  const auto check = [&]<size_t kSize>(std::integral_constant<size_t, kSize>) {
    auto* dirty = gc.New<UnsetBytes<kSize>>();
    std::memset(dirty->bytes, 0xA5, kSize);
    Gc::Free(dirty);
    const auto* fresh = gc.New<UnsetBytes<kSize>>();
    EXPECT_EQ(static_cast<const void*>(fresh), static_cast<void*>(dirty)) << kSize;
    const auto* cell = reinterpret_cast<const unsigned char*>(fresh);
    EXPECT_EQ(std::count(cell, cell + Gc::SizeOf(fresh), 0), Gc::SizeOf(fresh)) << kSize;
    // The same, of a size that the allocation does not know in advance.
    volatile size_t count = kSize;
    auto* array = gc.NewDataArray<unsigned char>(count);
    std::memset(array, 0xA5, kSize);
    Gc::Free(array);
    const unsigned char* again = gc.NewDataArray<unsigned char>(count);
    EXPECT_EQ(std::count(again, again + Gc::SizeOf(again), 0), Gc::SizeOf(again)) << kSize;
  };
  [&]<size_t... kSizes>(std::index_sequence<kSizes...>) {
    (check(std::integral_constant<size_t, kSizes>()), ...);
  }(std::index_sequence<8, 56, 64, 72, 88, 120, 128, 136, 224, 232, 288, 320, 336, 1024>());
}

TEST_F(GcTest, RunningOutFailsArraysButOnlyFlagsObjects) {
  EXPECT_EQ(gc.NewDataArray<uint64_t>((uint64_t{1} << 61) + 1), nullptr);
  Memory::SetLimit(1 << 20);
  EXPECT_EQ(gc.NewDataArray<char>(2 << 20), nullptr);
  EXPECT_FALSE(Memory::IsExhausted());
  RootedObject<Node> chain;
  for (int i = 0; i < 30000; ++i) {
    Node* node = NewNode();
    node->near = chain.Get();
    chain = node;
  }
  EXPECT_TRUE(Memory::IsExhausted());
  EXPECT_EQ(living.size(), 30000);
  Memory::SetLimit(0);
  Memory::SetExhausted(false);
}

#ifdef LIRRA_ASAN
TEST(GcDeathTest, SanitizerSeesFreedCells) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  Gc gc;
  double* cell = gc.NewData(0.5);
  Gc::Free(cell);
  EXPECT_DEATH(*static_cast<volatile double*>(cell) = 1, "AddressSanitizer");
}
#endif

}  // namespace
}  // namespace lirra
