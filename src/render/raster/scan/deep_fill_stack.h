// The active fills when very many lie on one spot, kept in order by layer in balanced trees, so that a fill
// comes and goes in logarithmic time however deep the stack. It keeps the order that the flat stack of
// ActiveFills would have: by layer, and among fills of one layer the one that came last lowest.
//
// Fills behind a clip are kept apart, in a group for each clip, and a group is open while its clip and every
// clip up its chain is on. The fills that show are then the unclipped ones and those of the open groups, so
// that finding them costs no more than the fills taken, however many are hidden; and a clip that comes or
// goes opens or closes its group and those inside it, not each of their fills.
#pragma once

#include <cstdint>
#include <list>
#include <memory_resource>
#include <set>
#include <unordered_map>
#include <vector>

#include "render/raster/raster_fill.h"

namespace lirra {

class DeepFillStack {
 public:
  // Whether a fill is on is read from `inside`, by the fill's index in the pass.
  explicit DeepFillStack(const std::vector<int32_t>& inside) : inside_(inside) {
    unclipped_.on = unclipped_.open = true;
  }
  DeepFillStack(const DeepFillStack&) = delete;
  DeepFillStack& operator=(const DeepFillStack&) = delete;

  // Takes over `count` fills, fillAt(0) lowest.
  template <typename FillAt>
  void Build(int count, FillAt fillAt) {
    nextAge_ = kFirstAge;
    for (int i = 0; i < count; ++i) {
      RasterFill& fill = *fillAt(i);
      AgeOf(fill) = kFirstAge - 1 - static_cast<uint64_t>(i);
      Insert(fill);
    }
  }

  // Each returns false when the fill lies below the topmost cover, where it cannot show. Whether the fill is
  // inside is already as it will be.
  bool Enter(RasterFill& fill) {
    AgeOf(fill) = ++nextAge_;
    return Insert(fill);
  }
  bool Leave(const RasterFill& fill);

  // Forgets every fill.
  void Clear();

  // Calls `visit` with each fill, in no order.
  template <typename Visit>
  void VisitEach(Visit visit) const {
    for (const Node& node : unclipped_.members) visit(node.fill);
    for (const Node& node : clipped_) visit(node.fill);
  }

  // Those below only look at the fills that are neither clips nor behind one, which are all the fills while
  // no clip is in play.
  bool HasCover() const { return !unclipped_.opaque.empty(); }
  // The topmost cover, or else the lowest fill; null when there is no fill.
  RasterFill* Bottom() const {
    if (!unclipped_.opaque.empty()) return unclipped_.opaque.rbegin()->fill;
    return unclipped_.members.empty() ? nullptr : unclipped_.members.begin()->fill;
  }
  // How many fills lie from the top down to Bottom, that one included, but no more than `limit`.
  int CountDownToBottom(int limit) const;
  bool IsAmongTop(const RasterFill& fill, int count) const;
  // Calls `visit` with each fill from the top down while it returns true.
  template <typename Visit>
  void VisitFromTop(Visit visit) const {
    const Nodes& all = unclipped_.members;
    for (auto node = all.rbegin(); node != all.rend() && visit(node->fill); ++node) {
    }
  }

  // False when some clip or fill behind one lies above the topmost cover.
  bool NoClipAboveCover() const {
    return clipped_.empty() || (HasCover() && Below()(*clipped_.rbegin(), *unclipped_.opaque.rbegin()));
  }

  // Appends, topmost first, the fills that show, down to the first opaque one: no clips, and of the fills
  // behind them only those whose clips are all on. When there are more than `depth`, the deepest takes the
  // last place and false is returned.
  bool CollectShown(int depth, std::vector<RasterFill*>& fills) const;

 private:
  static constexpr uint64_t kFirstAge = uint64_t{1} << 62;

  struct Node {
    uint64_t layer;
    uint64_t age;
    RasterFill* fill;
  };
  struct Below {
    bool operator()(const Node& a, const Node& b) const {
      return a.layer != b.layer ? a.layer < b.layer : a.age > b.age;
    }
  };
  // Among active fills of one layer, the younger lies lower. Kept by the fill's index in the pass.
  uint64_t& AgeOf(const RasterFill& fill) {
    if (fill.pass.index >= ages_.size()) ages_.resize(fill.pass.index + 1);
    return ages_[fill.pass.index];
  }
  Node NodeOf(const RasterFill& fill) const {
    return {fill.pass.layer, ages_[fill.pass.index], const_cast<RasterFill*>(&fill)};
  }
  using Nodes = std::pmr::set<Node, Below>;

  // The active fills behind one clip, which are not clips themselves.
  struct Group {
    explicit Group(std::pmr::memory_resource* pool) : members(pool), opaque(pool) {}

    const RasterFill* clip = nullptr;  // Null for the fills that no clip holds.
    Group* outer = nullptr;            // That of the clip's own clip.
    Nodes members;
    Nodes opaque;              // Those of the members that hide what is below them.
    bool on = false;           // The clip is on.
    bool open = false;         // It and every clip up its chain are on.
    Group* firstOn = nullptr;  // The first of the groups inside this one that are on, linked by the next two.
    Group* nextOn = nullptr;
    Group* previousOn = nullptr;
  };

  // An open group by its top, lowest or top opaque member.
  struct Ranked {
    Node node;
    Group* group;
  };
  struct RankedBelow {
    bool operator()(const Ranked& a, const Ranked& b) const { return Below()(a.node, b.node); }
  };
  using Ranks = std::pmr::set<Ranked, RankedBelow>;

  // Where the merge of the open groups has got to in one of them.
  struct Cursor {
    Node node;  // The next to take.
    const Nodes* nodes;
    Nodes::const_iterator at;  // At `node`, once looked up: many groups give no more than their top.
    bool found;
    bool ranked;  // Its group came from the ranks by its top, which has not yet been taken.
  };

  bool Insert(RasterFill& fill);
  // Whether the plain way, without any groups, holds for the fill.
  bool Unclipped(const RasterFill& fill) const {
    return !fill.pass.clip && fill.Kind() != FillKind::Clip && groups_.empty();
  }
  Group& GroupOf(const RasterFill* clip);
  Group* GroupOfClip(const RasterFill& fill) {
    const auto found = groups_.find(&fill);
    return found == groups_.end() ? nullptr : found->second;
  }
  void Join(Group& group, const Node& node, bool opaque);
  void Part(Group& group, const Node& node, bool opaque);
  void Rank(Group& group);
  void Unrank(Group& group);
  // The clip of the group has come on or gone off.
  void SwitchOn(Group& group);
  void SwitchOff(Group& group);
  // Opens or closes the group and the groups inside it that are on.
  void SetOpen(Group& group, bool open);

  const std::vector<int32_t>& inside_;
  uint64_t nextAge_ = kFirstAge;
  std::vector<uint64_t> ages_;
  std::pmr::unsynchronized_pool_resource pool_;
  Group unclipped_{&pool_};
  Nodes clipped_{&pool_};  // Every active fill that is a clip or behind one.
  std::pmr::list<Group> store_{&pool_};
  std::pmr::unordered_map<const RasterFill*, Group*> groups_{&pool_};  // By their clips.
  Ranks tops_{&pool_};
  Ranks lows_{&pool_};
  Ranks opaqueTops_{&pool_};
  mutable std::vector<Cursor> merge_;  // Kept only to be reused.
  std::vector<Group*> pending_;
  std::vector<const RasterFill*> unmade_;
};

}  // namespace lirra
