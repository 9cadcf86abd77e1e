#include "render/traversal/edit_text_drawing.h"

#include <algorithm>
#include <bit>
#include <optional>
#include <span>
#include <vector>

#include "bitmap/cached_surface.h"
#include "player/display/display.h"
#include "render/display_object.h"
#include "render/raster/raster_context.h"
#include "render/raster/raster_fill.h"
#include "render/render_nodes.h"
#include "render/render_state.h"
#include "render/render_surface.h"
#include "render/traversal/subtree_pass.h"
#include "text/text_field.h"

namespace lirra {
namespace {

template <typename Visit>
void ForEachBuiltPart(const DisplayObject& object, Visit& visit) {
  if (object.renderNodes) visit(*object.renderNodes);
  for (const DisplayObject* child = object.FirstChild(); child; child = child->NextSibling())
    ForEachBuiltPart(*child, visit);
}

Rect EdgeBoundsTree(const DisplayObject& object) {
  Rect bounds = Rect::Empty();
  auto cover = [&bounds](const RenderNodes& nodes) {
    for (const RasterEdge& edge : nodes.edges) bounds = Rect::Union(bounds, edge.ToCurve().AnchorBounds());
  };
  ForEachBuiltPart(object, cover);
  return bounds;
}

// System fonts can be clipped only to a rectangle: the common part of all masks and scroll rectangles around.
std::optional<Rect> DeviceTextClip(const DisplayObject& object) {
  std::optional<Rect> clip;
  Point cacheOrigin;
  const auto narrow = [&](Rect area) {
    area.Offset(-cacheOrigin.x, -cacheOrigin.y);
    clip = Rect::Intersect(clip.value_or(area), area);
  };
  for (const DisplayObject* link = &object; link; link = link->Parent()) {
    const CachedSurface* cache = link->HasBitmapCache() ? link->Ext().cachedSurface.get() : nullptr;
    if (cache && cache->enabled) cacheOrigin = cacheOrigin + cache->origin;
    if (cache && !cache->enabled && cache->requested.scrolls) narrow(cache->areaInParent);
    // Two caches mask by alpha, later.
    const DisplayObject* mask = SubtreePass::MaskOf(*link);
    if (mask && !(link->EnabledCache() && mask->EnabledCache())) narrow(EdgeBoundsTree(*mask));
  }
  return clip;
}

// Painting has used up the edges of the clips, which whatever follows still needs.
void RestoreClips(const DisplayObject& object, const DrawTarget& target) {
  const auto isInForce = [&target](const RasterFill* fill) {
    const RasterFill* clip = target.clip;
    while (clip && clip != fill) clip = clip->pass.clip;
    return clip != nullptr;
  };
  auto insert = [&](RenderNodes& nodes) {
    if (isInForce(nodes.maskFill)) nodes.InsertAsClip(target.context, *nodes.maskFill);
  };
  for (const DisplayObject* link = &object; link; link = link->Parent()) {
    if (link->Ext().maskLink) ForEachBuiltPart(*link->Ext().maskLink, insert);
    // What lies further out is applied to the cache as a whole.
    if (link->EnabledCache()) return;
    if (link->HasBitmapCache()) link->Ext().cachedSurface->ApplyToContext(target.context);
  }
}

void DrawWithSystemFonts(DisplayObject& object, const DrawTarget& target, RenderState& state) {
  TextField& field = *object.EditText();
  if (!state.blendStack.IsEmpty()) return field.DrawToDeviceBitmap(target, state);
  target.context.Flush();
  field.SetRenderState(state);
  const std::optional<Rect> clip = DeviceTextClip(object);
  if (!clip) return field.DrawText(target.deviceText, nullptr);
  if (Rect::Intersects(*clip, object.lastBounds)) {
    const Rect pixels = target.context.ScaleRectDown(*clip);
    field.DrawText(target.deviceText, &pixels);
  }
  RestoreClips(object, target);
}

// Fills that paint alike and lie alike among the other fills of their object.
bool SameFill(const RasterFill* a, const RasterFill* b) {
  if (!a || !b) return a == b;
  return a->Kind() == b->Kind() && a->color == b->color && a->translucent == b->translucent &&
         a->order == b->order;
}

bool SameEdge(const RasterEdge& a, const RasterEdge& b) {
  return a.x0 == b.x0 && a.y0 == b.y0 && a.cx == b.cx && a.cy == b.cy && a.x1 == b.x1 && a.y1 == b.y1 &&
         a.strokeWidth == b.strokeWidth && a.isLine == b.isLine && a.rule == b.rule &&
         a.direction == b.direction && SameFill(a.fill0, b.fill0) && SameFill(a.fill1, b.fill1);
}

// Colours and clips can be compared; the other fills have pixels or ramps of their own.
bool HasOnlyPlainFills(const RenderNodes* nodes) {
  return !nodes || std::all_of(nodes->fills.begin(), nodes->fills.end(), [](const auto& fill) {
    return fill->Kind() == FillKind::Solid || fill->Kind() == FillKind::Clip;
  });
}

std::span<const RasterEdge> EdgesOf(const RenderNodes* nodes) {
  return nodes ? std::span<const RasterEdge>(nodes->edges) : std::span<const RasterEdge>();
}

bool SameNodes(const RenderNodes* a, const RenderNodes* b) {
  const std::span<const RasterEdge> before = EdgesOf(a);
  const std::span<const RasterEdge> after = EdgesOf(b);
  return (a == nullptr) == (b == nullptr) &&
         std::equal(before.begin(), before.end(), after.begin(), after.end(), SameEdge);
}

// The pixel rows of an area where two drawings may differ. A sub-scanline's pixels follow from the edges that
// cross it, their fills and the order in which they were added; where two lists of edges agree from the
// front and from the back, every sub-scanline that no edge between crosses meets the same edges in both.
class ChangedRows {
 public:
  ChangedRows(const Rect& area, int shift)
      : area_(area),
        shift_(shift),
        top_(area.ymin >> shift),
        starts_(static_cast<size_t>(((area.ymax - 1) >> shift) - top_ + 2)) {}

  void Compare(std::span<const RasterEdge> before, std::span<const RasterEdge> after) {
    const size_t common = std::min(before.size(), after.size());
    size_t front = 0;
    while (front < common && SameEdge(before[front], after[front])) ++front;
    size_t back = 0;
    while (front + back < common &&
           SameEdge(before[before.size() - 1 - back], after[after.size() - 1 - back]))
      ++back;
    for (const RasterEdge& edge : before.subspan(front, before.size() - front - back)) Mark(edge);
    for (const RasterEdge& edge : after.subspan(front, after.size() - front - back)) Mark(edge);
  }

  void Invalidate(RenderSurface& surface) const {
    int32_t crossing = 0;
    std::optional<size_t> first;
    for (size_t row = 0; row + 1 < starts_.size(); ++row) {
      crossing += starts_[row];
      if (crossing > 0 && !first) first = row;
      if (crossing > 0 || !first) continue;
      InvalidateRows(surface, *first, row);
      first.reset();
    }
    if (first) InvalidateRows(surface, *first, starts_.size() - 1);
  }

 private:
  // Counts at the first row that an edge crosses, and takes off after its last, so that marking costs the
  // same however tall the edges are.
  void Mark(const RasterEdge& edge) {
    const int32_t top = std::max<int32_t>(edge.y0, area_.ymin);
    const int32_t bottom = std::min<int32_t>(edge.y1, area_.ymax);
    if (top >= bottom) return;
    ++starts_[(top >> shift_) - top_];
    --starts_[((bottom - 1) >> shift_) - top_ + 1];
  }

  void InvalidateRows(RenderSurface& surface, size_t first, size_t end) const {
    const int32_t top = static_cast<int32_t>(top_ + first) << shift_;
    const int32_t bottom = static_cast<int32_t>(top_ + end) << shift_;
    surface.InvalidateRect({area_.xmin, area_.xmax, std::max(top, area_.ymin), std::min(bottom, area_.ymax)},
                           false);
  }

  const Rect area_;
  const int shift_;
  const int32_t top_;
  std::vector<int32_t> starts_;  // By pixel row: the edges that begin there less those that ended above.
};

bool BlendsAnywhereAbove(const DisplayObject& object) {
  for (const DisplayObject* link = &object; link; link = link->Parent()) {
    if (link->Ext().blendMode > BlendMode::Normal) return true;
  }
  return false;
}

}  // namespace

void DrawEditText(DisplayObject& object, const DrawTarget& target, RenderState& state) {
  const TextField& field = *object.EditText();
  if (target.deviceText && object.GetDisplay().editTextUsesDeviceFonts && !field.UsesEmbeddedFonts()) {
    return DrawWithSystemFonts(object, target, state);
  }
  const RenderNodes* text = object.BuildRenderObjects(state, nullptr, Strokes::Keep);
  const auto add = [&](const RenderNodes* nodes, const RasterFill* clip) {
    if (nodes) target.context.AddEdges(nodes->edges, nodes->fills, clip, &state.blendStack);
  };
  const RenderNodes* textArea = field.ClipNodes();
  add(field.BoxNodes(), target.clip);
  add(textArea, target.clip);
  add(text, textArea && textArea->clipFill ? textArea->clipFill : target.clip);
}

bool RedrawChangedRows(DisplayObject& object, const RenderState& state) {
  TextField* field = object.EditText();
  const Display& display = object.GetDisplay();
  RenderNodes* const before = object.renderNodes.get();
  if (!field || !field->UsesEmbeddedFonts() || field->DrawsGlyphImages() || field->HasInlineImages() ||
      !object.flags.drawn || !before || before->hitTestMatrix || !HasOnlyPlainFills(before) ||
      display.cachedSurfacesPresent || display.vectorOutput || display.printedClip || !object.Parent() ||
      object.surface != object.Parent()->surface || &before->context != &object.TargetRasterContext() ||
      object.Ext().clipDepth != 0 || object.Ext().maskLink || BlendsAnywhereAbove(object) ||
      object.IsPartOfMask())
    return false;
  if (object.ComputeBounds(state.matrix) != object.lastBounds) return false;
  const std::unique_ptr<RenderNodes> oldText = std::move(object.renderNodes);
  const DrawnNodes old = field->TakeDrawCaches();
  if (!HasOnlyPlainFills(old.box.get()) || field->DrawsGlyphImages()) {
    object.surface->InvalidateRect(object.lastBounds, true);
    return true;
  }

  // The render walk gives an object the same state as the dirty walk where no cache or blend layer is above
  // it, and uses what is built here.
  RenderState built{state.matrix, state.colorTransform, {}};
  const RenderNodes* text = object.BuildRenderObjects(built, nullptr, Strokes::Keep);
  // Rows off the surface are never painted, so they need no mark.
  Rect area = object.lastBounds;
  area.Outset(RenderSurface::kMarginPixels * before->context.Factor());
  area = Rect::Intersect(area, object.surface->bounds);
  if (!text || before->settings != text->settings || !SameNodes(old.clip.get(), field->ClipNodes()) ||
      !HasOnlyPlainFills(text) || !HasOnlyPlainFills(field->BoxNodes()) || area.IsEmpty()) {
    object.surface->InvalidateRect(object.lastBounds, true);
    return true;
  }
  ChangedRows rows(area, std::countr_zero(static_cast<unsigned>(before->context.Factor())));
  rows.Compare(EdgesOf(old.box.get()), EdgesOf(field->BoxNodes()));
  rows.Compare(oldText->edges, text->edges);
  rows.Invalidate(*object.surface);
  return true;
}

}  // namespace lirra
