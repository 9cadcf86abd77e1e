// The collector's life, and the course of a collection.
#include "foundation/gc/gc.h"

#include "foundation/gc/gc_page_map.h"

namespace lirra {
namespace {

// A slice looks at the clock after each batch of this many objects.
constexpr size_t kItemsPerBatch = 100;

}  // namespace

Gc::Gc(Player* owner) : owner_(owner) { GcPageMap::Attach(); }

Gc::~Gc() {
  DestroyAll();
  observers_.ForEach([](GcObserver& observer) { observer.Detach(); });
}

void Gc::DestroyAll() {
  SetMarking(false);
  SetCollecting(true);
  // What a destructor allocates survives the sweep that runs it.
  for (ClearMarks(); blockCount_ != 0; ClearMarks()) {
    emptyString_ = nullptr;
    Sweep();
  }
  SetCollecting(false);

  SpinLock::Guard guard(rootLock_);
  roots_.ForEach([](GcRoot& root) { root.gc_ = nullptr; });
  roots_ = {};
}

void Gc::Collect() {
  if (collecting_) return;
  SetMarking(false);
  PauseTimer timer(*this, GcPauseKind::Marking);
  Notify(&GcObserver::OnCollectionStart);
  SetCollecting(true);
  ClearMarks();
  SetMarking(true);
  ScanRoots();
  ScanStacks();
  Sweep();
  SetCollecting(false);
  Notify(&GcObserver::OnCollectionEnd);
}

void Gc::StartIncrementalCollection(std::chrono::nanoseconds budget) {
  if (collecting_ || marking_) return;
  PauseTimer timer(*this, GcPauseKind::Marking);
  ClearMarks();
  SetMarking(true);
  ScanRoots();
  stats_.markingTime += timer.Elapsed();
  MarkSlice(budget - timer.Elapsed());
}

void Gc::MarkSlice(std::chrono::nanoseconds budget) {
  if (collecting_ || !marking_) return;
  PauseTimer timer(*this, GcPauseKind::Marking);
  Notify(&GcObserver::OnCollectionStart);
  ++stats_.markingIncrements;
  if (markStack_.empty()) {
    FinishIncrementalCollection();
  } else {
    do {
      ScanQueued(kItemsPerBatch);
    } while (!markStack_.empty() && timer.Elapsed() < budget);
  }
  stats_.markingTime += timer.Elapsed();
  Notify(&GcObserver::OnCollectionEnd);
}

void Gc::FinishIncrementalCollection() {
  if (collecting_ || !marking_) return;
  {
    PauseTimer timer(*this, GcPauseKind::Marking);
    ScanRoots();
    ScanStacks();
  }
  PauseTimer timer(*this, GcPauseKind::Sweeping);
  SetCollecting(true);
  Sweep(SweepFull::Later);
  SetCollecting(false);
}

void Gc::SetStress(GcStress stress) {
  stress_ = stress;
  UpdateDiversion();
}

void Gc::SetCollecting(bool collecting) {
  collecting_ = collecting;
  UpdateDiversion();
}

void Gc::SetMarking(bool marking) {
  if (marking == marking_) return;
  marking_ = marking;
  markingCollectors_.fetch_add(marking ? 1 : -1, std::memory_order_relaxed);
  markStack_.Clear();
  markStackOverflowed_ = false;
}

void* Gc::FindObjectStart(const void* address) const {
  return GcPageMap::Containing(this, reinterpret_cast<uintptr_t>(address)).object;
}

}  // namespace lirra
