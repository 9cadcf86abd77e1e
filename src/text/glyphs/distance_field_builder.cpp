#include "text/glyphs/distance_field_builder.h"

#include <numbers>

namespace lirra {
namespace {

// Once the leaves of creases and corners hold this many values, the rest of the field makes do with patches.
constexpr int kMaxCreaseValues = 16384;

using EdgeDistances = std::array<double, 2>;

// Behind a corner the distance to an edge bends round its end. The line along the edge keeps its patch
// smooth.
EdgeDistances ExtendEdgesPastCorner(EdgeDistances distances, Vec2 point, const OutlineCorner& corner) {
  const Vec2 offset = point - corner.point;
  const EdgeDistances toLines{offset.Cross(corner.directions[0]), corner.directions[1].Cross(offset)};
  for (int i : {0, 1}) {
    if (offset.Dot(corner.directions[i]) < 0 && std::abs(toLines[i]) < std::abs(distances[i]))
      distances[i] = toLines[i];
  }
  return distances;
}

// Whether evaluating a corner leaf at the point would follow the feature that is in fact nearest to it.
bool CornerPicksFeature(const OutlineCorner& corner, Vec2 point, EdgeDistances distances, FeatureId feature) {
  constexpr double kTie = 1e-6;
  const Vec2 offset = point - corner.point;
  const bool alongFirst = offset.Dot(corner.directions[0]) > 0;
  const bool alongSecond = offset.Dot(corner.directions[1]) > 0;
  if (!alongFirst && !alongSecond) return IsCornerId(feature);
  if (alongFirst != alongSecond) return feature == corner.edges[alongFirst ? 0 : 1];
  const int own = feature == corner.edges[0] ? 0 : 1;
  return !IsCornerId(feature) && std::abs(distances[own]) <= std::abs(distances[1 - own]) + kTie;
}

}  // namespace

DistanceFieldBuilder::DistanceFieldBuilder(const OutlineFeatures& outline, int maxLevel,
                                           DistanceFieldGlyph& field)
    : outline_(outline),
      maxLevel_(maxLevel),
      gridSteps_(size_t{2} << maxLevel),
      field_(field),
      grid_((gridSteps_ + 1) * (gridSteps_ + 1)),
      rows_(gridSteps_ + 1) {}

void DistanceFieldBuilder::Build() {
  field_.cells_.resize(1);
  Subdivide(0, {}, 0);
  field_.cells_.shrink_to_fit();
  field_.samples_.shrink_to_fit();
}

DistanceFieldBuilder::Sample DistanceFieldBuilder::SampleDistance(Vec2 point) {
  const auto stepsTo = [this](double position) {
    return static_cast<size_t>(position * static_cast<double>(gridSteps_));
  };
  const size_t row = stepsTo(point.y);
  Sample& sample = grid_[row * (gridSteps_ + 1) + stepsTo(point.x)];
  if (sample.feature == Sample::kNotTaken) {
    const auto [distance, feature] = outline_.NearestFeature(point);
    sample = {static_cast<float>(IsInside(point, row) ? distance : -distance), feature};
  }
  return sample;
}

bool DistanceFieldBuilder::IsInside(Vec2 point, size_t row) {
  std::optional<std::vector<WindingStep>>& steps = rows_[row];
  if (!steps) {
    std::vector<RowCrossing> crossings = outline_.Crossings(point.y);
    std::ranges::sort(crossings, {}, &RowCrossing::x);
    steps.emplace().reserve(crossings.size());
    int winding = 0;
    for (const RowCrossing& crossing : crossings)
      steps->push_back({crossing.x, winding += crossing.direction});
  }
  const auto next = std::ranges::upper_bound(*steps, point.x, {}, &WindingStep::x);
  return next != steps->begin() && next[-1].winding != 0;
}

void DistanceFieldBuilder::Subdivide(size_t index, const FieldCell& cell, int level) {
  constexpr int kQuarters = 4;
  if (const std::optional<Leaf> leaf = FindLeaf(cell, level)) return Store(index, *leaf);
  const size_t first = field_.cells_.size();
  field_.cells_[index] = {CellKind::Split, static_cast<uint32_t>(first)};
  field_.cells_.resize(first + kQuarters);
  for (int i = 0; i < kQuarters; ++i) Subdivide(first + i, cell.Quarter(i), level + 1);
}

std::optional<DistanceFieldBuilder::Leaf> DistanceFieldBuilder::FindLeaf(const FieldCell& cell, int level) {
  CellNodes nodes;
  Leaf patch;
  for (int i = 0; i < FieldLeaf::kPatchValues; ++i) {
    const Vec2 point = cell.low + Vec2{i % 3 * cell.size, i / 3 * cell.size} * 0.5;
    nodes[i] = {point, SampleDistance(point)};
    patch.values[i] = nodes[i].sample.distance;
  }
  const double atCenter = patch.values[FieldLeaf::kPatchValues / 2];
  const bool mayMeetOutline = std::abs(atCenter) <= cell.size * std::numbers::sqrt2 / 2;
  if (level == maxLevel_ || !mayMeetOutline || ErrorOf(patch, cell) < DistanceFieldGlyph::kTolerance)
    return patch;

  if (creaseValues_ + FieldLeaf::kMaxValues >= kMaxCreaseValues) return std::nullopt;
  const std::optional<Crease> crease = FindCrease(nodes);
  const std::optional<Leaf> leaf = crease ? MakeCreaseLeaf(nodes, *crease) : std::nullopt;
  if (!leaf || ErrorOf(*leaf, cell) > DistanceFieldGlyph::kTolerance) return std::nullopt;
  creaseValues_ += FieldLeaf::ValueCount(leaf->kind);
  return leaf;
}

// At the centers of the cell's quarters, which are as far from its nodes as can be.
double DistanceFieldBuilder::ErrorOf(const Leaf& leaf, const FieldCell& cell) {
  double error = 0;
  for (const Vec2 inCell : {Vec2{0.25, 0.25}, {0.75, 0.25}, {0.25, 0.75}, {0.75, 0.75}}) {
    const Vec2 point = cell.low + inCell * cell.size;
    const double value = FieldLeaf::Evaluate(leaf.kind, leaf.values.data(), 1, cell, point);
    error = std::max(error, std::abs(value - SampleDistance(point).distance));
  }
  return error;
}

std::optional<DistanceFieldBuilder::Crease> DistanceFieldBuilder::FindCrease(const CellNodes& nodes) const {
  std::optional<FeatureId> cornerId;
  std::array<FeatureId, 2> edges{};
  size_t edgeCount = 0;
  for (const Node& node : nodes) {
    const FeatureId id = node.sample.feature;
    if (IsCornerId(id)) {
      if (cornerId.value_or(id) != id) return std::nullopt;
      cornerId = id;
    } else if (std::count(edges.begin(), edges.begin() + edgeCount, id) == 0) {
      if (edgeCount == edges.size()) return std::nullopt;
      edges[edgeCount++] = id;
    }
  }

  const auto cornerCrease = [&](FeatureId edgeBefore) -> std::optional<Crease> {
    const std::optional<OutlineCorner>& corner = outline_.CornerAfter(edgeBefore);
    const auto meetsCorner = [&](FeatureId edge) {
      return edge == corner->edges[0] || edge == corner->edges[1];
    };
    if (!corner || !std::all_of(edges.begin(), edges.begin() + edgeCount, meetsCorner)) return std::nullopt;
    return Crease{corner->edges, &*corner};
  };
  if (cornerId) return cornerCrease(*cornerId - 1);
  if (edgeCount < edges.size()) return std::nullopt;
  for (const FeatureId edge : edges) {
    if (const std::optional<Crease> crease = cornerCrease(edge)) return crease;
  }
  return Crease{edges, nullptr};
}

std::optional<DistanceFieldBuilder::Leaf> DistanceFieldBuilder::MakeCreaseLeaf(const CellNodes& nodes,
                                                                               const Crease& crease) const {
  const OutlineCorner* corner = crease.corner;
  Leaf leaf{!corner               ? CellKind::TwoPatches
            : corner->IsConcave() ? CellKind::ConcaveCorner
                                  : CellKind::ConvexCorner};
  for (int i = 0; i < FieldLeaf::kPatchValues; ++i) {
    const auto& [point, sample] = nodes[i];
    EdgeDistances distances{sample.distance, sample.distance};
    if (!IsCornerId(sample.feature)) {
      const int other = sample.feature == crease.edges[0] ? 1 : 0;
      distances[other] = outline_.SignedDistanceToEdge(point, crease.edges[other]);
    }
    if (corner) distances = ExtendEdgesPastCorner(distances, point, *corner);
    if (corner && !CornerPicksFeature(*corner, point, distances, sample.feature)) return std::nullopt;
    leaf.values[i] = distances[0];
    leaf.values[FieldLeaf::kPatchValues + i] = distances[1];
  }
  if (corner) {
    auto value = leaf.values.begin() + FieldLeaf::kCornerPoint;
    for (const Vec2 pair : {corner->point, corner->directions[0] * 0.5, corner->directions[1] * 0.5}) {
      *value++ = pair.x;
      *value++ = pair.y;
    }
  }
  return leaf;
}

void DistanceFieldBuilder::Store(size_t index, const Leaf& leaf) {
  constexpr double kLargestSample = INT16_MAX;
  field_.cells_[index] = {leaf.kind, static_cast<uint32_t>(field_.samples_.size())};
  for (int i = 0; i < FieldLeaf::ValueCount(leaf.kind); ++i) {
    const double sample = leaf.values[i] * DistanceFieldGlyph::kSamplesPerUnit;
    field_.samples_.push_back(static_cast<int16_t>(std::clamp(sample, -kLargestSample, kLargestSample)));
  }
}

}  // namespace lirra
