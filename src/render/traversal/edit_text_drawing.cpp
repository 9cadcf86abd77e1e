#include "render/traversal/edit_text_drawing.h"

#include <optional>

#include "bitmap/cached_surface.h"
#include "player/display/display.h"
#include "render/display_object.h"
#include "render/render_nodes.h"
#include "render/render_state.h"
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

}  // namespace lirra
