#include "player/printing/print_path_builder.h"

#include <algorithm>
#include <map>
#include <optional>
#include <unordered_map>
#include <utility>

#include "render/render_nodes.h"

namespace lirra::PrintPathBuilder {
namespace {

using EdgesOfFill = std::vector<const RasterEdge*>;

// Hands out each edge once, going on from a point where it can.
class EdgeChain {
 public:
  explicit EdgeChain(const EdgesOfFill& edges) : edges_(edges), taken_(edges.size()) {
    for (size_t i = edges.size(); i-- > 0;) {
      starts_[KeyOf({edges[i]->x0, edges[i]->y0})].push_back(i);
      ends_[KeyOf({edges[i]->x1, edges[i]->y1})].push_back(i);
    }
  }

  void Trace(PrintPath& path) {
    for (size_t first = 0; first < edges_.size(); ++first) {
      if (taken_[first]) continue;
      path.MoveTo(edges_[first]->ToCurve().anchor0);
      for (std::optional<Curve> curve = Take(first); curve; curve = NextEdge(curve->anchor1))
        path.Follow(*curve);
    }
  }

 private:
  // The earliest edge is last.
  using EdgesAtPoint = std::unordered_map<uint32_t, std::vector<size_t>>;

  static uint32_t KeyOf(Point point) {
    return static_cast<uint32_t>(point.x) << 16 | static_cast<uint16_t>(point.y);
  }

  Curve Take(size_t index) {
    taken_[index] = true;
    return edges_[index]->ToCurve();
  }

  std::optional<Curve> TakeAt(EdgesAtPoint& table, Point point) {
    std::vector<size_t>& candidates = table[KeyOf(point)];
    while (!candidates.empty() && taken_[candidates.back()]) candidates.pop_back();
    return candidates.empty() ? std::nullopt : std::optional(Take(candidates.back()));
  }

  std::optional<Curve> NextEdge(Point from) {
    if (const std::optional<Curve> onward = TakeAt(starts_, from)) return onward;
    const std::optional<Curve> arriving = TakeAt(ends_, from);
    return arriving ? std::optional(arriving->Reversed()) : std::nullopt;
  }

  const EdgesOfFill& edges_;
  std::vector<bool> taken_;
  EdgesAtPoint starts_;
  EdgesAtPoint ends_;
};

// Calls visit(fill, edges) from the bottom fill up. The center lines of one width count as a fill of their
// own.
template <typename Visit>
void ForEachFill(const RenderNodes& nodes, Visit visit) {
  std::unordered_map<const RasterFill*, std::map<int, EdgesOfFill>> edgesByFill;
  for (const RasterEdge& edge : nodes.edges) {
    for (const RasterFill* fill : {edge.fill0, edge.fill1}) {
      if (fill) edgesByFill[fill][edge.strokeWidth].push_back(&edge);
    }
  }
  std::vector<RasterFill*> fills;
  for (const auto& fill : nodes.fills) fills.push_back(fill.get());
  std::stable_sort(fills.begin(), fills.end(),
                   [](const RasterFill* a, const RasterFill* b) { return a->order < b->order; });
  for (RasterFill* fill : fills) {
    for (const auto& widthAndEdges : edgesByFill[fill]) visit(*fill, widthAndEdges.second);
  }
}

}  // namespace

std::vector<StyledPath> BuildPaths(const RenderNodes& nodes) {
  std::vector<StyledPath> paths;
  ForEachFill(nodes, [&paths](RasterFill& fill, const EdgesOfFill& edges) {
    StyledPath& styled = paths.emplace_back(StyledPath{&fill, edges.front()->strokeWidth, {}});
    styled.path.nonZero = edges.front()->rule == EdgeRule::NonZero;
    EdgeChain(edges).Trace(styled.path);
  });
  return paths;
}

void AddToClip(const RenderNodes& nodes, PrintPath& clip) {
  ForEachFill(nodes, [&clip](RasterFill&, const EdgesOfFill& edges) {
    if (edges.front()->strokeWidth == 0) EdgeChain(edges).Trace(clip);
  });
}

}  // namespace lirra::PrintPathBuilder
