// References that keep a collected object alive from ordinary memory. Each finds the collector from what it
// is given, may be copied and kept in standard containers, and reads null once the collector is gone. One
// that is reachable from its own target keeps it for ever: a native peer holds its object weakly.
#pragma once

#include "foundation/gc/gc.h"
#include "foundation/gc/gc_ptr.h"
#include "foundation/gc/gc_root.h"

namespace lirra {

class ScriptObject;

template <typename T, bool kCounted>
class Rooted {
 public:
  Rooted() = default;
  Rooted(T* pointer) { *this = pointer; }
  Rooted(const Rooted& other) { *this = other.Get(); }
  Rooted& operator=(const Rooted& other) { return *this = other.Get(); }
  Rooted& operator=(T* pointer) {
    static_assert(MayBeCounted<T, kCounted>(), "RootedObject is for counted objects, RootedPtr for others");
    if (kCounted && pointer) CountedObject::From(pointer)->AddRef();
    Release();
    pointer_ = pointer;
    if (pointer && root_.GetGc() != &Gc::Of(pointer)) root_.InitSelf(Gc::Of(pointer), pointer_);
    return *this;
  }
  ~Rooted() { Release(); }

  T* Get() const { return root_.GetGc() ? pointer_ : nullptr; }
  operator T*() const { return Get(); }
  T* operator->() const { return Get(); }

 private:
  void Release() {
    if (kCounted && Get()) CountedObject::From(pointer_)->Release();
  }

  T* pointer_ = nullptr;
  GcRoot root_;
};

// Holds a CountedObject and one of its counts, so only the thread that runs scripts may let go of it.
template <typename T = ScriptObject>
using RootedObject = Rooted<T, true>;

// Holds any other collected object.
template <typename T>
using RootedPtr = Rooted<T, false>;

}  // namespace lirra
