// The consumers of a camera, a microphone or a stream, newest first. Each consumer has a pointer of its own
// to the source, its link, which is cleared when it leaves the list: either side may therefore go first.
#pragma once

#include <algorithm>
#include <vector>

namespace lirra {

template <typename Consumer, typename Source>
class MediaConsumerList {
 public:
  MediaConsumerList() = default;
  MediaConsumerList(const MediaConsumerList&) = delete;
  MediaConsumerList& operator=(const MediaConsumerList&) = delete;
  ~MediaConsumerList() { Clear(); }

  // The caller sets the link. A consumer that is listed already stays where it is.
  void Add(Consumer& consumer, Source*& link) {
    if (std::find(begin(), end(), &consumer) != end()) return;
    consumers_.insert(consumers_.begin(), &consumer);
    links_.insert(links_.begin(), &link);
  }

  void Remove(const Consumer& consumer) {
    const auto found = std::find(begin(), end(), &consumer);
    if (found == end()) return;
    const auto link = links_.begin() + (found - begin());
    **link = nullptr;
    links_.erase(link);
    consumers_.erase(found);
  }

  void Clear() {
    for (Source** link : links_) *link = nullptr;
    links_.clear();
    consumers_.clear();
  }

  bool IsEmpty() const { return consumers_.empty(); }
  // Null when there is none.
  Consumer* First() const { return IsEmpty() ? nullptr : consumers_.front(); }
  auto begin() const { return consumers_.begin(); }
  auto end() const { return consumers_.end(); }

 private:
  std::vector<Consumer*> consumers_;
  std::vector<Source**> links_;
};

}  // namespace lirra
