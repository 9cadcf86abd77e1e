#include "foundation/gc/gc_root.h"

#include "foundation/gc/gc.h"

namespace lirra {

void GcRoot::InitRange(Gc& gc, const void* start, size_t bytes) {
  Clear();
  gc_ = &gc;
  SetRange(start, bytes);
  SpinLock::Guard guard(gc.rootLock_);
  gc.roots_.PushFront(this);
}

void GcRoot::Clear() {
  if (Gc* gc = std::exchange(gc_, nullptr)) {
    SpinLock::Guard guard(gc->rootLock_);
    gc->roots_.Remove(this);
  }
  SetRange(nullptr, 0);
}

}  // namespace lirra
