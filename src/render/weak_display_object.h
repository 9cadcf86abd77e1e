// A reference to a display object for holders that run scripts before they use it again: focus, drag, tab
// lists. It keeps nothing alive, needs no collector root, and reads null once the object has been removed.
#pragma once

#include <memory>

namespace lirra {

class DisplayObject;

class WeakDisplayObject {
 public:
  WeakDisplayObject() = default;
  WeakDisplayObject(DisplayObject* object);

  DisplayObject* Get() const { return cell_ ? *cell_ : nullptr; }
  DisplayObject* operator->() const { return Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool Is(const DisplayObject* object) const { return Get() == object; }

 private:
  std::shared_ptr<DisplayObject*> cell_;
};

}  // namespace lirra
