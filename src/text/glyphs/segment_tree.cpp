#include "text/glyphs/segment_tree.h"

#include <utility>

namespace lirra {

SegmentTree::SegmentTree(std::vector<OutlineSegment> segments)
    : segments_(std::move(segments)), boxes_(2 * segments_.size() - 1) {
  Build({0, All()});
}

const Box2& SegmentTree::Build(Branch branch) {
  Box2& box = boxes_[branch.node];
  if (branch.IsLeaf()) return box = segments_[branch.range.first].Bounds();
  box.Add(Build(branch.Low()));
  box.Add(Build(branch.High()));
  return box;
}

SegmentTree::Nearest SegmentTree::FindNearest(Vec2 point, SegmentRange among) const {
  Nearest nearest;
  Search({0, All()}, point, among, nearest);
  return nearest;
}

void SegmentTree::Search(Branch branch, Vec2 point, SegmentRange among, Nearest& nearest) const {
  if (branch.Misses(among)) return;
  if (branch.IsLeaf()) {
    const OutlineSegment::Foot foot = segments_[branch.range.first].NearestTo(point);
    if (foot.squaredDistance < nearest.foot.squaredDistance) nearest = {branch.range.first, foot};
    return;
  }
  std::pair near{boxes_[branch.Low().node].SquaredDistance(point), branch.Low()};
  std::pair far{boxes_[branch.High().node].SquaredDistance(point), branch.High()};
  if (far.first < near.first) std::swap(near, far);
  if (near.first < nearest.foot.squaredDistance) Search(near.second, point, among, nearest);
  if (far.first < nearest.foot.squaredDistance) Search(far.second, point, among, nearest);
}

std::vector<RowCrossing> SegmentTree::Crossings(double y, SegmentRange among) const {
  std::vector<RowCrossing> crossings;
  AddCrossings({0, All()}, y, among, crossings);
  return crossings;
}

void SegmentTree::AddCrossings(Branch branch, double y, SegmentRange among,
                               std::vector<RowCrossing>& crossings) const {
  const Box2& box = boxes_[branch.node];
  if (branch.Misses(among) || y < box.low.y || y > box.high.y) return;
  if (branch.IsLeaf()) return segments_[branch.range.first].AddCrossings(y, crossings);
  AddCrossings(branch.Low(), y, among, crossings);
  AddCrossings(branch.High(), y, among, crossings);
}

}  // namespace lirra
