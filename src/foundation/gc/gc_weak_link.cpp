#include "foundation/gc/gc_weak_link.h"

#include "foundation/gc/gc.h"

namespace lirra {

// An object has the flag kWeaklyHeld exactly while its collector keeps a list of links to it.
void GcWeakLink::SetTarget(const void* target) {
  void* previous = Target();
  if (target == previous) return;
  if (previous) {
    auto& lists = Gc::Of(previous).weakLinks_;
    const auto list = lists.find(previous);
    list->second.Remove(this);
    if (!list->second.First()) {
      lists.erase(list);
      Gc::FlagsOf(previous) &= ~GcFlag::kWeaklyHeld;
    }
  }
  negatedTarget_ = -reinterpret_cast<uintptr_t>(target);
  if (target) {
    Gc::Of(target).weakLinks_[Target()].PushFront(this);
    Gc::FlagsOf(target) |= GcFlag::kWeaklyHeld;
  }
}

}  // namespace lirra
