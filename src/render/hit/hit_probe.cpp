#include "render/hit/hit_probe.h"

#include <algorithm>
#include <unordered_map>

#include "bitmap/cached_surface.h"
#include "player/display/display.h"
#include "player/player.h"
#include "render/render_nodes.h"

namespace lirra {
namespace {

bool HasMovedOn(const DisplayObject& object) { return object.flags.dirty || object.flags.childrenDirty; }

bool AnyAncestorHasMovedOn(const DisplayObject& object) {
  for (const DisplayObject* link = object.Parent(); link; link = link->Parent()) {
    if (HasMovedOn(*link)) return true;
  }
  return false;
}

// By a ray from the point to the right.
bool IsCrossed(const RasterEdge& edge, Point point) {
  return edge.y0 <= point.y && point.y < edge.y1 && edge.ToCurve().CountCrossings(point) % 2 != 0;
}

}  // namespace

std::optional<HitProbe> HitProbe::Above(DisplayObject& object, Point point) {
  const Point stagePoint = point;
  const std::optional<RenderState> state = object.ParentRenderState(point);
  if (!state) return std::nullopt;
  HitProbe probe(*state, point, AnyAncestorHasMovedOn(object));
  probe.stagePoint_ = stagePoint;
  return probe;
}

HitProbe HitProbe::Under(DisplayObject& child) const {
  HitProbe probe = *this;
  probe.state_.ConcatTransforms(child);
  probe.grid_ = nullptr;
  probe.stale_ |= HasMovedOn(child);
  return probe;
}

HitProbe HitProbe::ButtonsOnly() const {
  HitProbe probe = *this;
  probe.buttonsOnly_ = true;
  return probe;
}

std::optional<HitProbe> HitProbe::Enter(DisplayObject& child, std::optional<Scale9>& grid) const {
  const bool isMask = child.flags.isMask;
  if (!isMask && child.Ext().maskLink && !IsInsideMaskOf(child)) return std::nullopt;
  HitProbe probe = Under(child);
  probe.buttonsOnly_ |= isMask;
  if (!isMask && child.HadBitmapCache() &&
      !child.Ext().cachedSurface->HitTestPoint(probe.state_, probe.point_)) {
    return std::nullopt;
  }
  if (grid_ || !child.Ext().scale9Grid.IsEmpty()) grid = child.Scale9State(state_.matrix, grid_);
  if (!grid) return probe;
  if (const CachedSurface* cache = isMask ? nullptr : child.EnabledCache()) grid->MoveOnDevice(cache->offset);
  probe.grid_ = &*grid;
  return probe;
}

bool HitProbe::IsInsideMaskOf(DisplayObject& masked) const {
  DisplayObject& mask = *masked.Ext().maskLink;
  // The mask of something cached is drawn in that cache's coordinates.
  const bool stale = AnyAncestorHasMovedOn(mask) || masked.GetDisplay().cachedSurfacesPresent;
  return HitProbe(mask.ParentToDeviceState(), stagePoint_, stale).Under(mask).IsInsideOutline(mask);
}

const RenderNodes* HitProbe::NodesOf(DisplayObject& object, Strokes strokes) const {
  if (const RenderNodes* nodes = object.renderNodes.get()) {
    if (nodes->hitTestMatrix ? *nodes->hitTestMatrix == state_.matrix && nodes->strokes == strokes : !stale_)
      return nodes;
    object.FreeRenderNodes();
  }
  RenderNodes* nodes = object.BuildRenderObjects(state_, grid_, strokes);
  if (nodes) nodes->hitTestMatrix = state_.matrix;
  return nodes;
}

bool HitProbe::Hits(DisplayObject& object) const {
  if (!buttonsOnly_ || object.EditText()) return HitsShape(object);
  return object.HasEventMaskBits() && IsInsideOutline(object);
}

bool HitProbe::HitsHitAreaPart(DisplayObject& part) const {
  const std::optional<Scale9> grid = part.Scale9State(state_.matrix, grid_);
  HitProbe probe = Under(part);
  if (grid) probe.grid_ = &*grid;
  return probe.HitsShape(part);
}

bool HitProbe::HitsTextBox(DisplayObject& field) const {
  const Point local = Matrix::Invert(state_.matrix, field.GetPlayer().MatrixVersion()).TransformPoint(point_);
  return field.LocalBounds(true).ContainsPoint(local);
}

bool HitProbe::HitsShape(DisplayObject& object) const {
  if (object.EditText()) return HitsTextBox(object);
  // A grid may carry a shape beyond its plain bounds.
  if (!grid_ && !object.ComputeBounds(state_.matrix).ContainsPoint(point_)) return false;
  const RenderNodes* nodes = NodesOf(object, Strokes::Keep);
  if (!nodes) return false;
  std::unordered_map<const RasterFill*, int> counts;
  for (const RasterEdge& edge : nodes->edges) {
    if (!IsCrossed(edge, point_)) continue;
    int& count = counts[edge.fill0];
    count = edge.rule == EdgeRule::NonZero ? count + edge.direction : count ^ 1;
    if (edge.rule == EdgeRule::TwoSided) counts[edge.fill1] ^= 1;
  }
  return std::any_of(counts.begin(), counts.end(),
                     [](const auto& entry) { return entry.first && entry.second != 0; });
}

bool HitProbe::IsInsideOutline(DisplayObject& object) const {
  // In old content the children of a mask do not count.
  return object.ContentVersion() <= 5 ? HitsShape(object) : WindingNumber(object) != 0;
}

int HitProbe::WindingNumber(DisplayObject& object) const {
  int winding = 0;
  if (const RenderNodes* nodes = NodesOf(object, Strokes::Omit)) {
    for (const RasterEdge& edge : nodes->edges) {
      if (edge.fill0 && !edge.fill1 && IsCrossed(edge, point_)) winding += edge.direction;
    }
  }
  for (DisplayObject* child = object.FirstChild(); child; child = child->NextSibling()) {
    winding += Under(*child).WindingNumber(*child);
  }
  return winding;
}

DisplayObject* HitProbe::FirstBeyondRangeOf(const DisplayObject& layer) {
  DisplayObject* sibling = layer.NextSibling();
  while (sibling && sibling->depth <= layer.Ext().clipDepth) sibling = sibling->NextSibling();
  return sibling;
}

DisplayObject* HitProbe::NextUnclipped(DisplayObject* child) const {
  while (child && child->Ext().clipDepth != 0) {
    child = Under(*child).IsInsideOutline(*child) ? child->NextSibling() : FirstBeyondRangeOf(*child);
  }
  return child;
}

DisplayObject* HitProbe::HitTestTree(DisplayObject& child, bool includeInvisible) const {
  if (!child.flags.visible && !includeInvisible) return nullptr;
  std::optional<Scale9> grid;
  const std::optional<HitProbe> probe = Enter(child, grid);
  if (!probe) return nullptr;

  DisplayObject* topmost = nullptr;
  const auto test = [&](const HitProbe& with, DisplayObject& grandchild) {
    if (DisplayObject* hit = with.HitTestTree(grandchild, includeInvisible)) topmost = hit;
  };
  probe->ForEachUnclippedChild(child, [&](DisplayObject& grandchild) { test(*probe, grandchild); });
  ForEachClipLayer(child, [&](DisplayObject& layer) { test(probe->ButtonsOnly(), layer); });
  return !topmost && probe->Hits(child) ? &child : topmost;
}

DisplayObject* DisplayObject::HitTestTree(Point point, bool includeInvisible) {
  const std::optional<HitProbe> probe = HitProbe::Above(*this, point);
  return probe ? probe->HitTestTree(*this, includeInvisible) : nullptr;
}

}  // namespace lirra
