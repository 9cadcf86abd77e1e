// Reference counting. An object whose count falls to zero waits in a table, because a stack may still refer
// to it. Whatever does not get into the table, or is dropped from it, is found by a collection instead.
#include <algorithm>

#include "foundation/gc/gc.h"

namespace lirra {

// In a sweep the dead release one another by the thousand, and the table takes none of them: that is told
// before anything is set up to push.
void CountedObject::EnterZeroCountTable() {
  Gc& gc = Gc::Of(this);
  if (!gc.collecting_) gc.AddToZeroCountTable(*this);
}

// A full table asks for a collection at the next allocation, so that releasing never runs a destructor.
[[gnu::noinline]] void Gc::AddToZeroCountTable(CountedObject& object) {
  object.inZeroCountTable_ = zeroCountTable_.Push(&object);
  if (zeroCountTable_.size() == kZeroCountLimit) UpdateDiversion();
}

void Gc::EmptyZeroCountTable() {
  for (Buffer<CountedObject*>* list : {&zeroCountTable_, &pendingRelease_, &sparedByStack_}) {
    for (CountedObject* object : *list) object->inZeroCountTable_ = false;
    list->Clear();
  }
}

void Gc::ReleaseZeroCountObjects() {
  if (releasing_ || collecting_ || zeroCountTable_.empty()) return;
  releasing_ = true;
  PinStackObjects();
  if (zeroCountTable_.Append(sparedByStack_)) sparedByStack_.Clear();
  // Oldest first. Destructors refill the table, and may start a collection that empties both lists.
  while (!zeroCountTable_.empty()) {
    pendingRelease_.swap(zeroCountTable_);
    std::reverse(pendingRelease_.begin(), pendingRelease_.end());
    while (!pendingRelease_.empty()) ReleaseObject(*pendingRelease_.Pop());
  }
  UnpinStackObjects();
  releasing_ = false;
}

void Gc::ReleaseObject(CountedObject& object) {
  if (object.count_ != 0) {
    object.inZeroCountTable_ = false;
  } else if (FlagsOf(&object) & GcFlag::kPinned) {
    object.inZeroCountTable_ = sparedByStack_.Push(&object);
  } else {
    object.sticky_ = true;  // Counts taken while it is being destroyed must not enter it again.
    Notify(&GcObserver::OnRefCountDestroy, object);
    Reclaim(&object);
  }
}

}  // namespace lirra
