// A reference that keeps nothing alive and becomes null just before its target is destroyed, whether by a
// sweep or by counting. The target is stored disguised, so a link may lie anywhere: in a collected object, a
// root, ordinary memory or the stack. Only for the thread that runs scripts.
#pragma once

#include <cstdint>

#include "foundation/memory/intrusive_list.h"

namespace lirra {

class GcWeakLink {
 public:
  GcWeakLink() = default;
  explicit GcWeakLink(const void* target) { SetTarget(target); }
  GcWeakLink(const GcWeakLink& other) { SetTarget(other.Target()); }
  GcWeakLink& operator=(const GcWeakLink& other) {
    SetTarget(other.Target());
    return *this;
  }
  virtual ~GcWeakLink() { SetTarget(nullptr); }

  // `target` is the start of a collected object, or null.
  void SetTarget(const void* target);
  void* Target() const { return reinterpret_cast<void*>(-negatedTarget_); }

 protected:
  // The link already reads null.
  virtual void OnTargetDied() {}

 private:
  friend class Gc;

  uintptr_t negatedTarget_ = 0;
  ListLinks<GcWeakLink> links_;
};

template <typename T>
class WeakPtr {
 public:
  WeakPtr() = default;
  WeakPtr(T* target) : link_(target) {}
  WeakPtr& operator=(T* target) {
    link_.SetTarget(target);
    return *this;
  }

  T* Get() const { return static_cast<T*>(link_.Target()); }
  explicit operator bool() const { return link_.Target() != nullptr; }

 private:
  GcWeakLink link_;
};

}  // namespace lirra
