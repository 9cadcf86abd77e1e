#include "render/raster/scan/deep_fill_stack.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace lirra {

bool DeepFillStack::Insert(RasterFill& fill) {
  const Node node = NodeOf(fill);
  const bool shows = !HasCover() || Below()(*unclipped_.opaque.rbegin(), node);
  if (Unclipped(fill)) [[likely]] {
    unclipped_.members.insert(node);
    if (fill.pass.opaque) unclipped_.opaque.insert(node);
    return shows;
  }
  if (fill.pass.clip || fill.Kind() == FillKind::Clip) clipped_.insert(node);
  if (fill.Kind() != FillKind::Clip) Join(GroupOf(fill.pass.clip), node, fill.pass.opaque);
  if (Group* inside = GroupOfClip(fill)) SwitchOn(*inside);
  return shows;
}

bool DeepFillStack::Leave(const RasterFill& fill) {
  const Node node = NodeOf(fill);
  const bool showed = !HasCover() || !Below()(node, *unclipped_.opaque.rbegin());
  if (Unclipped(fill)) [[likely]] {
    unclipped_.members.erase(node);
    if (fill.pass.opaque) unclipped_.opaque.erase(node);
    return showed;
  }
  if (fill.pass.clip || fill.Kind() == FillKind::Clip) clipped_.erase(node);
  if (fill.Kind() != FillKind::Clip) Part(GroupOf(fill.pass.clip), node, fill.pass.opaque);
  if (Group* inside = GroupOfClip(fill)) SwitchOff(*inside);
  return showed;
}

void DeepFillStack::Clear() {
  unclipped_.members.clear();
  unclipped_.opaque.clear();
  unclipped_.firstOn = nullptr;
  clipped_.clear();
  tops_.clear();
  lows_.clear();
  opaqueTops_.clear();
  groups_.clear();
  store_.clear();
}

DeepFillStack::Group& DeepFillStack::GroupOf(const RasterFill* clip) {
  if (!clip) return unclipped_;
  if (Group* group = GroupOfClip(*clip)) return *group;
  // Made from the outermost clip of the chain that has no group yet inwards.
  unmade_.clear();
  Group* group = &unclipped_;
  for (const RasterFill* chain = clip; chain; chain = chain->pass.clip) {
    if (Group* found = GroupOfClip(*chain)) {
      group = found;
      break;
    }
    unmade_.push_back(chain);
  }
  for (auto own = unmade_.rbegin(); own != unmade_.rend(); ++own) {
    Group& inner = store_.emplace_back(&pool_);
    inner.clip = *own;
    inner.outer = group;
    groups_.emplace(*own, &inner);
    // A clip up the chain that no edge of this pass has reached may still have its number from an earlier
    // pass, which can lie past those of this one. What is read for it then cannot show: the clip inside it
    // is off, since the edges that turn that one on also give this one its number.
    const uint32_t index = (*own)->pass.index;
    if (index < inside_.size() && inside_[index] != 0) SwitchOn(inner);
    group = &inner;
  }
  return *group;
}

void DeepFillStack::Join(Group& group, const Node& node, bool opaque) {
  if (&group == &unclipped_) {
    group.members.insert(node);
    if (opaque) group.opaque.insert(node);
    return;
  }
  if (group.open) Unrank(group);
  group.members.insert(node);
  if (opaque) group.opaque.insert(node);
  if (group.open) Rank(group);
}

void DeepFillStack::Part(Group& group, const Node& node, bool opaque) {
  if (&group == &unclipped_) {
    group.members.erase(node);
    if (opaque) group.opaque.erase(node);
    return;
  }
  if (group.open) Unrank(group);
  group.members.erase(node);
  if (opaque) group.opaque.erase(node);
  if (group.open) Rank(group);
}

void DeepFillStack::Rank(Group& group) {
  if (group.members.empty()) return;
  tops_.insert({*group.members.rbegin(), &group});
  lows_.insert({*group.members.begin(), &group});
  if (!group.opaque.empty()) opaqueTops_.insert({*group.opaque.rbegin(), &group});
}

void DeepFillStack::Unrank(Group& group) {
  if (group.members.empty()) return;
  tops_.erase({*group.members.rbegin(), &group});
  lows_.erase({*group.members.begin(), &group});
  if (!group.opaque.empty()) opaqueTops_.erase({*group.opaque.rbegin(), &group});
}

void DeepFillStack::SwitchOn(Group& group) {
  if (group.on) return;
  group.on = true;
  Group& outer = *group.outer;
  group.previousOn = nullptr;
  group.nextOn = outer.firstOn;
  if (outer.firstOn) outer.firstOn->previousOn = &group;
  outer.firstOn = &group;
  if (outer.open) SetOpen(group, true);
}

void DeepFillStack::SwitchOff(Group& group) {
  if (!group.on) return;
  group.on = false;
  Group& outer = *group.outer;
  (group.previousOn ? group.previousOn->nextOn : outer.firstOn) = group.nextOn;
  if (group.nextOn) group.nextOn->previousOn = group.previousOn;
  if (group.open) SetOpen(group, false);
}

// Every group inside one that opens or closes and whose clip is on does the same.
void DeepFillStack::SetOpen(Group& group, bool open) {
  pending_.clear();
  pending_.push_back(&group);
  while (!pending_.empty()) {
    Group& next = *pending_.back();
    pending_.pop_back();
    if (!open) Unrank(next);
    next.open = open;
    if (open) Rank(next);
    for (Group* inner = next.firstOn; inner; inner = inner->nextOn) pending_.push_back(inner);
  }
}

int DeepFillStack::CountDownToBottom(int limit) const {
  const RasterFill* bottom = Bottom();
  if (!bottom) return 0;
  int count = 0;
  for (auto node = unclipped_.members.rbegin(); count < limit; ++node) {
    ++count;
    if (node->fill == bottom) break;
  }
  return count;
}

bool DeepFillStack::IsAmongTop(const RasterFill& fill, int count) const {
  const Nodes& all = unclipped_.members;
  auto node = all.rbegin();
  for (int i = 0; i < count && node != all.rend(); ++i, ++node) {
    if (node->fill == &fill) return true;
  }
  return false;
}

bool DeepFillStack::CollectShown(int depth, std::vector<RasterFill*>& fills) const {
  // The deepest that shows: the topmost opaque one, or else the lowest.
  const Node* bottom = nullptr;
  const auto lower = [&bottom](const Node& node) { return !bottom || Below()(node, *bottom); };
  if (HasCover()) bottom = &*unclipped_.opaque.rbegin();
  if (!opaqueTops_.empty() && !lower(opaqueTops_.rbegin()->node)) bottom = &opaqueTops_.rbegin()->node;
  if (!bottom) {
    if (!unclipped_.members.empty()) bottom = &*unclipped_.members.begin();
    if (!lows_.empty() && lower(lows_.begin()->node)) bottom = &lows_.begin()->node;
  }
  if (!bottom) return true;

  // The open groups merged from the top down. The groups not yet in the merge lie below the top of the last
  // one taken into it, so the next is taken in when that top is.
  const auto higher = [](const Cursor& a, const Cursor& b) { return Below()(a.node, b.node); };
  merge_.clear();
  const Nodes& unclipped = unclipped_.members;
  if (!unclipped.empty()) merge_.push_back({*unclipped.rbegin(), &unclipped, {}, false, false});
  auto nextRanked = tops_.rbegin();
  const auto takeInNext = [&] {
    if (nextRanked == tops_.rend()) return;
    merge_.push_back({nextRanked->node, &nextRanked->group->members, {}, false, true});
    ++nextRanked;
    std::push_heap(merge_.begin(), merge_.end(), higher);
  };
  takeInNext();
  for (int found = 1;; ++found) {
    std::pop_heap(merge_.begin(), merge_.end(), higher);
    Cursor& cursor = merge_.back();
    RasterFill* fill = cursor.node.fill;
    fills.push_back(fill);
    if (fill == bottom->fill) return true;
    if (found == depth) {
      fills.back() = bottom->fill;
      return false;
    }
    const bool ranked = std::exchange(cursor.ranked, false);
    if (!std::exchange(cursor.found, true)) cursor.at = std::prev(cursor.nodes->end());
    if (cursor.at == cursor.nodes->begin()) {
      merge_.pop_back();
    } else {
      cursor.node = *--cursor.at;
      std::push_heap(merge_.begin(), merge_.end(), higher);
    }
    if (ranked) takeInNext();
  }
}

}  // namespace lirra
