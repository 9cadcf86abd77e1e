// References held by collected objects. Every store goes through the write barrier. They are not roots: in
// ordinary memory use those of foundation/gc/rooted.h, unless the enclosing record is itself a GcRoot.
#pragma once

#include <cstdint>
#include <type_traits>
#include <utility>

#include "foundation/gc/gc.h"

namespace lirra {

// False only where T is complete and the claim is wrong, so that holders can do with forward declarations.
template <typename T, bool kCounted>
constexpr bool MayBeCounted() {
  if constexpr (requires { sizeof(T); }) {
    return std::is_base_of_v<CountedObject, T> == kCounted;
  } else {
    return true;
  }
}

// Points at a collected object or array that is not reference counted.
template <typename T>
class GcPtr {
 public:
  GcPtr() = default;
  GcPtr(T* pointer) { *this = pointer; }
  GcPtr(const GcPtr& other) { *this = other.pointer_; }
  GcPtr& operator=(const GcPtr& other) { return *this = other.pointer_; }
  GcPtr& operator=(T* pointer) {
    static_assert(MayBeCounted<T, false>(), "use CountedPtr");
    Gc::StorePointer(pointer_, pointer);
    return *this;
  }

  T* Get() const { return pointer_; }
  operator T*() const { return pointer_; }
  T* operator->() const { return pointer_; }

 private:
  T* pointer_ = nullptr;
};

// Points at a CountedObject and owns one of its counts.
template <typename T>
class CountedPtr {
 public:
  CountedPtr() = default;
  CountedPtr(T* object) { *this = object; }
  CountedPtr(const CountedPtr& other) { *this = other.object_; }
  CountedPtr& operator=(const CountedPtr& other) { return *this = other.object_; }
  CountedPtr& operator=(T* object) {
    static_assert(MayBeCounted<T, true>(), "use GcPtr");
    if (object) CountedObject::From(object)->AddRef();
    if (object_) CountedObject::From(object_)->Release();
    Gc::StorePointer(object_, object);
    return *this;
  }
  ~CountedPtr() {
    if (object_) CountedObject::From(object_)->Release();
  }

  T* Get() const { return object_; }
  operator T*() const { return object_; }
  T* operator->() const { return object_; }

 private:
  T* object_ = nullptr;
};

}  // namespace lirra
