// A doubly linked list threaded through its members, for the memory managers, which cannot allocate nodes.
#pragma once

namespace lirra {

template <typename T>
struct ListLinks {
  T* previous = nullptr;
  T* next = nullptr;
};

template <typename T, ListLinks<T> T::*kLinks>
class IntrusiveList {
 public:
  T* First() const { return first_; }
  static T* Next(const T* item) { return (item->*kLinks).next; }

  void PushFront(T* item) {
    item->*kLinks = {nullptr, first_};
    if (first_) (first_->*kLinks).previous = item;
    first_ = item;
  }

  void Remove(T* item) {
    const ListLinks<T> links = item->*kLinks;
    (links.previous ? (links.previous->*kLinks).next : first_) = links.next;
    if (links.next) (links.next->*kLinks).previous = links.previous;
    item->*kLinks = {};
  }

  // `visit` may remove the item that it is given, but no other.
  template <typename Visit>
  void ForEach(Visit visit) const {
    for (T *item = first_, *next; item; item = next) {
      next = Next(item);
      visit(*item);
    }
  }

 private:
  T* first_ = nullptr;
};

}  // namespace lirra
