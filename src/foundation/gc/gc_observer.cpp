#include "foundation/gc/gc_observer.h"

#include "foundation/gc/gc.h"

namespace lirra {

GcObserver::GcObserver(Gc& gc) : gc_(&gc) { gc.observers_.PushFront(this); }

void GcObserver::Detach() {
  if (Gc* gc = std::exchange(gc_, nullptr)) gc->observers_.Remove(this);
}

}  // namespace lirra
