// An immutable list that its copies share. Formats are copied for every tag and every run, while a URL or a list of tab
// stops is as long as a movie likes.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <span>
#include <vector>

namespace lirra {

template <typename T>
class SharedList {
 public:
  SharedList() = default;
  explicit SharedList(std::span<const T> items) {
    if (items.empty()) return;
    items_ = std::make_shared<const std::vector<T>>(items.begin(), items.end());
    for (const T item : items) hash_ = hash_ * 31 + static_cast<size_t>(item);
  }

  std::span<const T> Items() const { return items_ ? std::span<const T>(*items_) : std::span<const T>(); }
  size_t Hash() const { return hash_; }

  friend bool operator==(const SharedList& a, const SharedList& b) {
    const std::span<const T> left = a.Items();
    const std::span<const T> right = b.Items();
    return a.items_ == b.items_ || (a.hash_ == b.hash_ && std::equal(left.begin(), left.end(), right.begin(), right.end()));
  }

 private:
  std::shared_ptr<const std::vector<T>> items_;
  size_t hash_ = 0;
};

}  // namespace lirra
