// Bases of the objects that live in a collector's heap and have a destructor. They are made with Gc::New and
// are never deleted by hand. The base must be the class's first, so that it shares the object's address.
//
// A destructor runs during some later allocation or release pass. Dead objects die in no particular order:
// their memory stays readable until all have been destroyed, so releasing a count is safe, but calling into
// another collected object is only safe if a weak link vouches for it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace lirra {

class CollectedObject {
 public:
  CollectedObject(const CollectedObject&) = delete;
  CollectedObject& operator=(const CollectedObject&) = delete;
  virtual ~CollectedObject() = default;

  static void* operator new(size_t) = delete;

 protected:
  CollectedObject() = default;
  static void operator delete(void*) {}
};

// An object that is also reference counted, so that it can die without waiting for a collection. Every
// reference from a heap owns a count (CountedPtr, CountedValue, RootedObject, RootedValue); references from
// the machine stack and the script stack do not. A count keeps nothing alive through a collection: only being
// reachable does. When the count falls to zero, the object is destroyed by the next release pass.
class CountedObject : public CollectedObject {
 public:
  // For holders that know T by a forward declaration only.
  template <typename T>
  static CountedObject* From(T* object) {
    return static_cast<CountedObject*>(static_cast<void*>(object));
  }

  void AddRef() {
    if (count_ == kMaxCount) [[unlikely]] {
      sticky_ = true;
    } else {
      ++count_;
    }
  }

  // Never destroys anything itself, so it is safe at any point.
  void Release() {
    if (!sticky_ && --count_ == 0 && !inZeroCountTable_) EnterZeroCountTable();
  }

  int RefCount() const { return count_; }
  bool IsInZeroCountTable() const { return inZeroCountTable_; }

 protected:
  CountedObject() = default;

 private:
  friend class Gc;
  static constexpr uint16_t kMaxCount = 0xFFFF;

  void EnterZeroCountTable();

  uint16_t count_ = 0;
  bool sticky_ = false;
  bool inZeroCountTable_ = false;
};

}  // namespace lirra
