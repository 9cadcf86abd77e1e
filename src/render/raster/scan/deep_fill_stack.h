// The active fills when very many lie on one spot, kept in order by layer in a balanced tree, so that a fill
// comes and goes in logarithmic time however deep the stack. It keeps the order that the flat stack of
// ActiveFills would have: by layer, and among fills of one layer the one that came last lowest.
#pragma once

#include <cstdint>
#include <memory_resource>
#include <set>
#include <vector>

#include "render/raster/raster_fill.h"

namespace lirra {

class DeepFillStack {
 public:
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

  // Each returns false when the fill lies below the topmost cover, where it cannot show.
  bool Enter(RasterFill& fill) {
    AgeOf(fill) = ++nextAge_;
    return Insert(fill);
  }
  bool Leave(const RasterFill& fill);

  // Forgets every fill.
  void Clear();

  bool HasCover() const { return !covers_.empty(); }
  // The topmost cover, or else the lowest fill. Only when there is a fill.
  RasterFill* Bottom() const { return covers_.empty() ? all_.begin()->fill : covers_.rbegin()->fill; }
  // How many fills lie from the top down to Bottom, that one included, but no more than `limit`.
  int CountDownToBottom(int limit) const;
  bool IsAmongTop(const RasterFill& fill, int count) const;

  // Calls `visit` with each fill from the top down while it returns true.
  template <typename Visit>
  void VisitFromTop(Visit visit) const {
    for (auto node = all_.rbegin(); node != all_.rend() && visit(node->fill); ++node) {
    }
  }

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

  bool Insert(RasterFill& fill);

  uint64_t nextAge_ = kFirstAge;
  std::vector<uint64_t> ages_;
  std::pmr::unsynchronized_pool_resource pool_;
  std::pmr::set<Node, Below> all_{&pool_};
  std::pmr::set<Node, Below> covers_{&pool_};
};

}  // namespace lirra
