// A set of timelines that is walked newest first. A walk may run scripts that add and remove timelines: it
// skips those that are added meanwhile and never visits one that has been removed. The list keeps nothing
// alive; a timeline takes itself off when it goes.
#pragma once

#include <cstddef>
#include <unordered_map>
#include <vector>

namespace lirra {

class Timeline;

class TimelineList {
 public:
  // Both do nothing when there is nothing to do.
  void Add(Timeline& timeline);
  void Remove(const Timeline& timeline);
  bool Contains(const Timeline& timeline) const { return positions_.contains(&timeline); }
  size_t Size() const { return positions_.size(); }

  template <typename Predicate>
  Timeline* FindIf(Predicate matches) {
    Timeline* found = nullptr;
    ++walks_;
    for (size_t i = entries_.size(); i-- > 0 && !found;) {
      Timeline* timeline = entries_[i];
      if (timeline && matches(*timeline)) found = timeline;
    }
    --walks_;
    CloseGaps();
    return found;
  }

  template <typename Visitor>
  void ForEach(Visitor visit) {
    FindIf([&](Timeline& timeline) {
      visit(timeline);
      return false;
    });
  }

 private:
  void CloseGaps();

  std::vector<Timeline*> entries_;  // Oldest first; null where one was removed.
  std::unordered_map<const Timeline*, size_t> positions_;
  int walks_ = 0;
};

}  // namespace lirra
