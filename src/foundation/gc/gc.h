// The collector of one player's script world: non-moving, conservative mark and sweep, marking in slices and
// sweeping lazily, with reference counts on top so that most script objects die without a collection.
//
// An object lives while a word that points at it lies in a root, in a live scanned object or on a machine
// stack. Any collected allocation may collect. So hold a reference according to where it lies:
//
//                          counted object      other collected object   script value
//   local or argument      T*                  T*                       ScriptValue
//   in a collected object  CountedPtr<T>       GcPtr<T>                 CountedValue
//   anywhere else          RootedObject<T>     RootedPtr<T>             RootedValue, RootedValueVector
//   weakly, anywhere       WeakPtr<T>          WeakPtr<T>
//
// "Anywhere else" includes Pooled records, lambda captures that are stored, and every standard container,
// even one that is a local or a member of a collected object.
//
// While marking is under way, no scanned object may point at an unreached one unnoticed. The member types
// keep that true through the write barrier; roots and stacks are instead read again when marking ends.
// Everything but the root list belongs to the one thread that is running scripts.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
#include <unordered_map>
#include <utility>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "foundation/gc/collected_object.h"
#include "foundation/gc/gc_block.h"
#include "foundation/gc/gc_observer.h"
#include "foundation/gc/gc_root.h"
#include "foundation/gc/gc_weak_link.h"
#include "foundation/memory.h"
#include "foundation/memory/buffer.h"
#include "foundation/memory/spin_lock.h"

namespace lirra {

class GcPageReader;
class Player;
class ScriptString;

enum class GcPauseKind { Marking, Sweeping };

struct GcStats {
  uint64_t bytesScanned = 0;
  uint64_t itemsScanned = 0;
  uint32_t markingIncrements = 0;
  uint32_t sweeps = 0;
  std::chrono::nanoseconds markingTime{0};
  std::chrono::nanoseconds longestPause{0};
  GcPauseKind longestPauseKind = GcPauseKind::Marking;
};

// For tests: work done at every allocation, to bring a missing root or barrier to light.
enum class GcStress { None, CollectAlways, MarkAlways };

class Gc {
 public:
  static constexpr std::chrono::milliseconds kSlice{25};
  static constexpr size_t kZeroCountLimit = 2048;
  static constexpr uint64_t kMaxObjectSize = uint64_t{1} << 31;
  // The most that the heap may hold unless told otherwise: well within the arena, so that a movie that keeps
  // all it makes is stopped long before the process runs out.
  static constexpr size_t kDefaultHeapLimit = size_t{768} << 20;

  explicit Gc(Player* owner = nullptr);
  Gc(const Gc&) = delete;
  Gc& operator=(const Gc&) = delete;
  ~Gc();

  // The collector of the object that starts at `object`.
  static Gc& Of(const void* object) { return **BlockHeaderOf<Gc*>(object); }
  Player* Owner() const { return owner_; }

  // Allocation. Storage is always zeroed.

  // A scanned object: a CollectedObject, or a record without a destructor. Never null.
  template <typename T, typename... Args>
  T* New(Args&&... args) {
    return ::new (Alloc<sizeof(T)>(sizeof(T), FlagsFor<T>(), Need::Vital)) T(std::forward<Args>(args)...);
  }
  // The same, with `room` more bytes after the object, which the object may use as it will: an object whose
  // size is known only when it is made, but whose type does not end with an array.
  template <typename T, typename... Args>
  T* NewWithRoom(size_t room, Args&&... args) {
    return ::new (Alloc(sizeof(T) + room, FlagsFor<T>(), Need::Vital)) T(std::forward<Args>(args)...);
  }
  // A copy of `data`, which holds no collected pointer. Never null.
  template <typename T>
  T* NewData(const T& data) {
    static_assert(std::is_trivially_copyable_v<T>);
    return ::new (Alloc(sizeof(T), GcFlag::kAllocated, Need::Vital)) T(data);
  }
  // A scanned array of default-constructed elements, or null. It is kept alive by pointers to its first
  // element. No destructor runs for the elements: the array's owner releases what they hold.
  template <typename T>
  [[nodiscard]] T* NewArray(uint64_t count, Need need = Need::Optional) {
    T* items = AllocArray<T>(count, GcFlag::kAllocated | GcFlag::kScanned, need);
    for (uint64_t i = 0; items && i < count; ++i) ::new (items + i) T();
    return items;
  }
  // An array that holds no collected pointer, or null.
  template <typename T>
  [[nodiscard]] T* NewDataArray(uint64_t count, Need need = Need::Optional) {
    static_assert(std::is_trivially_copyable_v<T>);
    return AllocArray<T>(count, GcFlag::kAllocated, need);
  }
  // The same, packed tightly when it is long (see gc_block.h), and so never to be given to Of, SizeOf or
  // Free. For text, whose lengths are anything.
  template <typename T>
  [[nodiscard]] T* NewPackedDataArray(uint64_t count, Need need = Need::Optional) {
    static_assert(std::is_trivially_copyable_v<T>);
    if (count > kGcPackedClasses.MaxSize() / sizeof(T) || count * sizeof(T) < GcPackedClasses::kMinSize) {
      return NewDataArray<T>(count, need);
    }
    return static_cast<T*>(AllocPacked(count * sizeof(T), need));
  }
  // Destroys and frees at once an object that nothing else refers to. Never required. Ignored for null, for
  // counted objects and during a sweep.
  static void Free(const void* object);

  // The write barrier.

  // Announces that `word`, a pointer or a tagged value, is being stored at `slot`, which may lie anywhere.
  static void WriteBarrier(const void* slot, uintptr_t word) {
    if (markingCollectors_.load(std::memory_order_relaxed) != 0) [[unlikely]]
      NoteStore(slot, word);
  }
  template <typename T>
  static void StorePointer(T*& slot, std::type_identity_t<T*> pointer) {
    WriteBarrier(&slot, reinterpret_cast<uintptr_t>(pointer));
    slot = pointer;
  }

  // Collecting.

  void Collect();
  void StartIncrementalCollection(std::chrono::nanoseconds budget = kSlice);
  // Marks for about `budget`, or ends the collection if nothing is left to mark.
  void MarkSlice(std::chrono::nanoseconds budget = kSlice);
  void FinishIncrementalCollection();
  // Destroys the objects whose count has fallen to zero, but for those that a machine stack refers to. The
  // script stack's are not known here: the player goes through ScriptStack::RunReleasePass.
  void ReleaseZeroCountObjects();
  bool HasZeroCountObjects() const { return !zeroCountTable_.empty(); }
  // Destroys every object. An owner whose objects' destructors call back into it does this first.
  void DestroyAll();

  // Runs `wait`, during which another thread may run scripts: whatever the caller's frames and registers
  // refer to stays alive. The hand-over to the other thread and back must both happen inside `wait`.
  template <typename Wait>
  void WhileParked(Wait wait) {
    Park([](void* context) { (*static_cast<Wait*>(context))(); }, &wait);
  }

  void SetIncremental(bool incremental) { incremental_ = incremental; }
  // While one is alive, no collection starts but as a last resort before memory runs out. For work that
  // allocates only what stays reachable, such as building a tree, which marking would walk again and again.
  class Deferral {
   public:
    explicit Deferral(Gc& gc) : gc_(gc) { ++gc_.deferrals_; }
    Deferral(const Deferral&) = delete;
    Deferral& operator=(const Deferral&) = delete;
    ~Deferral() { --gc_.deferrals_; }

   private:
    Gc& gc_;
  };
  void SetStress(GcStress stress);
  // Beyond this many bytes of blocks in use in the page heap, after a full collection has shown that they are
  // alive, an allocation that may fail fails. Once what is alive fills more than half of it, memory counts as
  // exhausted, and the player stops its scripts; a vital allocation is then still served.
  void SetHeapLimit(size_t bytes) { heapLimitBlocks_ = std::max<size_t>(bytes / kBlockSize, 1); }
  size_t HeapLimit() const { return heapLimitBlocks_ * kBlockSize; }

  bool IsMarking() const { return marking_; }
  static bool IsMarked(const void* object) { return FlagsOf(object) & GcFlag::kMarked; }
  // The start of this collector's object that holds `address`, or null.
  void* FindObjectStart(const void* address) const;
  // The usable size of an object, at least what was asked for.
  static size_t SizeOf(const void* object) {
    return GcLargeBlock::IsLarge(object) ? BlockHeaderOf<GcLargeBlock>(object)->ObjectSize()
                                         : BlockHeaderOf<GcBlock>(object)->cellSize;
  }
  size_t BlockCount() const { return blockCount_; }
  const GcStats& Stats() const { return stats_; }
  void ResetStats() { stats_ = {}; }

 private:
  friend class CountedObject;
  friend class GcObserver;
  friend class GcRoot;
  friend class GcWeakLink;
  friend class ScriptString;
  using RootList = IntrusiveList<GcRoot, &GcRoot::links_>;
  using WeakLinkList = IntrusiveList<GcWeakLink, &GcWeakLink::links_>;

  static constexpr size_t kScannedPools = 1;
  // After a collection that ends in slices, blocks without room are swept a few at a time.
  enum class SweepFull { Now, Later };

  // Records the time from its making to its end as a pause, when that is the longest so far.
  class PauseTimer {
   public:
    PauseTimer(Gc& gc, GcPauseKind kind) : stats_(gc.stats_), kind_(kind) {}
    ~PauseTimer() {
      if (const auto pause = Elapsed(); pause > stats_.longestPause) {
        stats_.longestPause = pause;
        stats_.longestPauseKind = kind_;
      }
    }

    std::chrono::nanoseconds Elapsed() const { return std::chrono::steady_clock::now() - start_; }

   private:
    GcStats& stats_;
    GcPauseKind kind_;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  };

  template <typename T>
  static constexpr uint8_t FlagsFor() {
    constexpr bool finalized = std::is_base_of_v<CollectedObject, T>;
    static_assert(finalized || std::is_trivially_destructible_v<T>, "derive from CollectedObject");
    return GcFlag::kAllocated | GcFlag::kScanned | (finalized ? GcFlag::kFinalize : 0) |
           (std::is_base_of_v<CountedObject, T> ? GcFlag::kCounted : 0);
  }

  static uint8_t& FlagsOf(const void* object) {
    if (GcLargeBlock::IsLarge(object)) return BlockHeaderOf<GcLargeBlock>(object)->flags;
    GcBlock* block = BlockHeaderOf<GcBlock>(object);
    return block->Flags()[block->IndexOf(object)];
  }

  template <typename T>
  T* AllocArray(uint64_t count, uint8_t flags, Need need) {
    if (count > kMaxObjectSize / sizeof(T)) return nullptr;
    return static_cast<T*>(Alloc(count * sizeof(T), flags, need));
  }

  GcPool& PoolFor(size_t sizeClass, uint8_t flags) {
    return pools_[(flags & GcFlag::kScanned) != 0][sizeClass];
  }

  // With a constant size, the choice of pool and the zeroing fold to a few instructions. `kObjectSize`, when
  // given, is `size`, for an object whose type fixes it.
  template <size_t kObjectSize = 0>
  [[gnu::always_inline]] void* Alloc(size_t size, uint8_t flags, Need need) {
    if (size <= GcSizeClasses::kMaxSize && !divertAllocation_ && !Memory::IsFaultArmed()) [[likely]] {
      const size_t sizeClass = kGcSizeClasses.IndexFor(size);
      GcPool& pool = PoolFor(sizeClass, flags);
      if (pool.available) [[likely]]
        return TakeCell<kObjectSize>(pool, sizeClass, flags);
    }
    return AllocSlowly(size, flags, need);
  }

  template <size_t kObjectSize = 0>
  [[gnu::always_inline]] static void* TakeCell(GcPool& pool, size_t sizeClass, uint8_t flags) {
    GcBlock* block = pool.available;
    void* cell = block->TakeCell(flags);
    if (!block->freeCells) pool.available = block->nextAvailable;
#ifdef __SSE2__
    // Above 64 bytes the compiler repeats an 8-byte store once for each word; the cell of an object whose
    // type fixes its size, up to a few hundred bytes, is zeroed 16 bytes at a time instead.
    if constexpr (kObjectSize > 64 && kObjectSize <= 320) {
      constexpr size_t kBytes = kGcSizeClasses.CellSize(kGcSizeClasses.IndexFor(kObjectSize));
      auto* start = static_cast<char*>(cell);
      const __m128i zero = _mm_setzero_si128();
#pragma GCC unroll 20
      for (size_t offset = 0; offset + 16 <= kBytes; offset += 16) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(start + offset), zero);
      }
      if constexpr (kBytes % 16 != 0) _mm_storel_epi64(reinterpret_cast<__m128i*>(start + kBytes - 8), zero);
      return cell;
    }
#endif
    return std::memset(cell, 0, kGcSizeClasses.CellSize(sizeClass));
  }

  void SetCollecting(bool collecting);
  void SetMarking(bool marking);

  // gc_allocation.cpp
  void* AllocSlowly(size_t size, uint8_t flags, Need need);
  void* AllocSmall(size_t size, uint8_t flags, Need need);
  void* AllocLarge(size_t size, uint8_t flags, Need need);
  void* AllocPacked(size_t size, Need need);
  // False when the allocation is to fail.
  bool BeforeSlowAllocation(uint8_t& flags, Need need);
  void* AddBlockTo(GcPool& pool, size_t cellSize, size_t blocks, Need need);
  void DoDivertedWork();
  void UpdateDiversion();
  bool IsZeroCountCollectionDue() const;
  bool IsCollectionDue() const { return IsCollectionDue(blockCount_); }
  // As if the heap held so many blocks.
  bool IsCollectionDue(size_t heapBlocks) const;
  void* AllocBlocks(size_t count, bool zeroed, Need need);
  bool IsWithinLimit(size_t count) const;
  bool HasRoomWithinLimit(size_t count, Need need);
  void* TakeBlocksIncrementally(size_t count, bool zeroed);
  void* TakeBlocksOrCollect(size_t count, bool zeroed);
  void* GrowForBlocks(size_t count, bool zeroed, Need need);
  void FreeBlocks(void* start, size_t count);
  void FreeLarge(GcLargeBlock& block);
  void Reclaim(void* object);

  // gc_marking.cpp
  static void NoteStore(const void* slot, uintptr_t word);
  void Shade(void* object, uint8_t& flags);
  void ScanObject(void* object, uint8_t& flags);
  void ScanRange(const void* start, size_t bytes);
  void ScanWords(const GcPageReader& map, const void* start, size_t bytes);
  void ScanQueued(size_t maxItems);
  void DrainMarkStack();
  void ScanRoots();
  void ScanStacks();
  void PinStackObjects();
  void UnpinStackObjects();
  void Park(void (*wait)(void*), void* context);
  template <typename Visit>
  void ForEachStackObject(Visit visit);

  // gc_sweeping.cpp
  void FinishSweeping();
  void SweepSome();
  void SweepUntilAvailable(GcPool& pool);
  void ClearMarks();
  void Sweep(SweepFull full = SweepFull::Now);
  void ClearDeadWeakLinks();
  void ClearWeakLinksTo(void* object);
  void FinalizeUnmarked();
  static void Finalize(void* object);
  static void RunDestructor(void* object, uint8_t& flags);
  // What the sweep of a block in which nothing is alive does with it.
  enum class DeadBlock { Return, Keep };
  void SweepPool(GcPool& pool, SweepFull full);
  void SweepBlock(GcPool& pool, GcBlock& block, DeadBlock dead = DeadBlock::Return);
  void SweepNextBlock(GcPool& pool, DeadBlock dead = DeadBlock::Return);

  // gc_counting.cpp
  void AddToZeroCountTable(CountedObject& object);
  void EmptyZeroCountTable();
  void ReleaseObject(CountedObject& object);

  template <typename Visit>
  void ForEachPool(Visit visit) {
    for (auto& pools : pools_) {
      for (GcPool& pool : pools) visit(pool);
    }
    for (GcPool& pool : packedPools_) visit(pool);
  }
  template <typename... Parameters, typename... Args>
  void Notify(void (GcObserver::*event)(Parameters...), Args&&... args) {
    observers_.ForEach([&](GcObserver& observer) { (observer.*event)(args...); });
  }

  // Lets the barrier of a store cost one load while no collector is marking.
  static inline std::atomic<int> markingCollectors_{0};

  Player* owner_;
  bool divertAllocation_ = false;  // The next allocation has more to do than take a cell.
  bool incremental_ = true;
  bool marking_ = false;
  bool collecting_ = false;
  bool releasing_ = false;
  bool markStackOverflowed_ = false;
  GcStress stress_ = GcStress::None;

  GcPool pools_[2][kGcSizeClasses.Count()];       // Unscanned, then scanned.
  GcPool packedPools_[kGcPackedClasses.Count()];  // Unscanned.
  IntrusiveList<GcLargeBlock, &GcLargeBlock::links> largeBlocks_;
  size_t blockCount_ = 0;
  size_t heapLimitBlocks_ = kDefaultHeapLimit / kBlockSize;
  size_t blocksSinceCollection_ = 0;
  size_t unsweptBlocks_ = 0;
  int deferrals_ = 0;

  Buffer<void*> markStack_;
  Buffer<CountedObject*> zeroCountTable_;
  Buffer<CountedObject*> pendingRelease_;  // The batch that a release pass is working through.
  Buffer<CountedObject*> sparedByStack_;   // To be tried again by the next pass.
  Buffer<void*> pinned_;

  SpinLock rootLock_;
  RootList roots_;
  RootList parkedStacks_;
  IntrusiveList<GcObserver, &GcObserver::links_> observers_;
  std::unordered_map<void*, WeakLinkList> weakLinks_;  // By target.
  ScriptString* emptyString_ = nullptr;
  GcStats stats_;
};

}  // namespace lirra
