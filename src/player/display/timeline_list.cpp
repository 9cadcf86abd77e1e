#include "player/display/timeline_list.h"

namespace lirra {

void TimelineList::Add(Timeline& timeline) {
  if (positions_.try_emplace(&timeline, entries_.size()).second) entries_.push_back(&timeline);
}

void TimelineList::Remove(const Timeline& timeline) {
  const auto found = positions_.find(&timeline);
  if (found == positions_.end()) return;
  entries_[found->second] = nullptr;
  positions_.erase(found);
  CloseGaps();
}

// Waiting until half of the entries are gaps keeps removal at constant time on average.
void TimelineList::CloseGaps() {
  if (walks_ > 0 || entries_.size() <= 2 * positions_.size()) return;
  std::erase(entries_, nullptr);
  for (size_t i = 0; i < entries_.size(); ++i) positions_[entries_[i]] = i;
}

}  // namespace lirra
