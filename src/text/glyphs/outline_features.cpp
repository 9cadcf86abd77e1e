#include "text/glyphs/outline_features.h"

#include <numbers>
#include <utility>

namespace lirra {
namespace {

constexpr double kRowsPerUnit = 65536;

bool TurnsSharply(Vec2 incoming, Vec2 outgoing) {
  constexpr double kCosineOfSmoothTurn = 0.9980267284;  // 3.6 degrees.
  return incoming.Dot(outgoing) <= kCosineOfSmoothTurn;
}

// Every row that is sampled is a multiple of 1/65536, so no vertex lies on one.
Vec2 LiftOffRows(Vec2 point) {
  constexpr double kLift = 0.00001;
  return {point.x, std::trunc(point.y * kRowsPerUnit) / kRowsPerUnit + kLift};
}

std::optional<double> FindRowWithin(double low, double high) {
  double y = 0.5;
  for (double step = 0.25; y <= low || y >= high; step /= 2) {
    if (step * kRowsPerUnit < 1) return std::nullopt;
    y += y <= low ? step : -step;
  }
  return y;
}

}  // namespace

std::optional<OutlineFeatures> OutlineFeatures::Find(const GlyphOutline& outline, const GlyphFrame& frame) {
  std::vector<OutlineSegment> segments;
  std::vector<SegmentRange> contours;
  Vec2 pen = LiftOffRows(frame.origin);
  bool startsContour = true;
  for (const OutlineNode& node : outline.nodes) {
    const Vec2 end = LiftOffRows(frame.ToUnitSquare(node.end));
    const Vec2 start = std::exchange(pen, end);
    if (node.kind == OutlineNode::Kind::Move) startsContour = true;
    if (node.kind == OutlineNode::Kind::Move || start == end) continue;
    if (std::exchange(startsContour, false)) contours.push_back({segments.size()});
    const bool curved = node.kind == OutlineNode::Kind::Curve;
    segments.emplace_back(
        start, curved ? std::optional(LiftOffRows(frame.ToUnitSquare(node.control))) : std::nullopt, end);
    contours.back().end = segments.size();
  }
  if (segments.empty()) return std::nullopt;

  OutlineFeatures features{SegmentTree(std::move(segments))};
  for (const SegmentRange contour : contours) features.AddEdges(contour);
  return features;
}

// Follows a row from the left up to the contour: the winding number there tells on which side the glyph is.
bool OutlineFeatures::IsReversed(SegmentRange contour) const {
  Box2 bounds;
  for (size_t i = contour.first; i < contour.end; ++i) bounds.Add(tree_[i].Bounds());
  const std::optional<double> y = FindRowWithin(bounds.low.y, bounds.high.y);
  const std::vector<RowCrossing> own = y ? tree_.Crossings(*y, contour) : std::vector<RowCrossing>();
  if (own.empty()) return false;

  const RowCrossing leftmost = std::ranges::min(own, {}, &RowCrossing::x);
  int winding = 0;
  for (const RowCrossing& crossing : Crossings(*y))
    winding += crossing.x < leftmost.x ? crossing.direction : 0;
  return winding < 0 || (winding == 0 && leftmost.direction < 0);
}

// An edge also ends before it turns back toward itself, where the distance to it would have a crease.
size_t OutlineFeatures::EndOfEdge(size_t first, size_t contourEnd) const {
  constexpr double kCosineOfLargestTurn = -std::numbers::sqrt2 / 2;
  const Vec2 startDirection = tree_[first].DirectionAt(0);
  size_t end = first + 1;
  while (end < contourEnd && !TurnsSharply(tree_[end - 1].DirectionAt(1), tree_[end].DirectionAt(0)) &&
         startDirection.Dot(tree_[end].DirectionAt(1)) >= kCosineOfLargestTurn) {
    ++end;
  }
  return end;
}

void OutlineFeatures::AddEdges(SegmentRange contour) {
  const bool reversed = IsReversed(contour);
  const size_t firstEdge = edges_.size();
  for (size_t first = contour.first; first < contour.end; first = edges_.back().segments.end) {
    const auto id = static_cast<FeatureId>(2 * edges_.size());
    edges_.push_back({{first, EndOfEdge(first, contour.end)}, reversed});
    std::fill(ids_.begin() + first, ids_.begin() + edges_.back().segments.end, SegmentIds{id, id, id});
  }
  for (size_t edge = firstEdge; edge < edges_.size(); ++edge) {
    const size_t end = edges_[edge].segments.end;
    AddCornerIfSharp(end - 1, end == contour.end ? contour.first : end);
  }
}

void OutlineFeatures::AddCornerIfSharp(size_t before, size_t after) {
  const Vec2 incoming = tree_[before].DirectionAt(1);
  const Vec2 outgoing = tree_[after].DirectionAt(0);
  if (!TurnsSharply(incoming, outgoing)) return;
  const FeatureId edgeId = ids_[before].inner;
  ids_[before].end = ids_[after].start = edgeId + 1;

  Edge& edge = edges_[edgeId / 2];
  edge.corner = {tree_[before].End(), {outgoing, -incoming}, {ids_[after].inner, edgeId}};
  if (edge.reversed) {
    std::ranges::reverse(edge.corner->directions);
    std::ranges::reverse(edge.corner->edges);
  }
}

OutlineFeatures::Nearest OutlineFeatures::NearestFeature(Vec2 point) const {
  const auto [segment, foot] = tree_.FindNearest(point, tree_.All());
  const SegmentIds& ids = ids_[segment];
  return {std::sqrt(foot.squaredDistance), foot.t == 0 ? ids.start : foot.t == 1 ? ids.end : ids.inner};
}

double OutlineFeatures::SignedDistanceToEdge(Vec2 point, FeatureId id) const {
  const Edge& edge = edges_[id / 2];
  const auto [segment, foot] = tree_.FindNearest(point, edge.segments);
  const double distance = tree_[segment].SignedDistance(point, foot);
  return edge.reversed ? -distance : distance;
}

}  // namespace lirra
