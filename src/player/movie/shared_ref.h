// A reference to a timeline or movie for holders that may outlive it: loaders, policy checks, the debugger,
// character records. It keeps nothing alive, needs no collector root, and reads null once the object has
// been disposed of.
#pragma once

#include <memory>
#include <utility>

namespace lirra {

class Timeline;

template <class T>
class SharedRef {
 public:
  SharedRef() = default;
  explicit SharedRef(std::shared_ptr<Timeline*> cell) : cell_(std::move(cell)) {}

  T* Get() const { return cell_ ? static_cast<T*>(*cell_) : nullptr; }
  // References to one object stay equal after it is gone.
  bool operator==(const SharedRef&) const = default;

 private:
  std::shared_ptr<Timeline*> cell_;
};

}  // namespace lirra
