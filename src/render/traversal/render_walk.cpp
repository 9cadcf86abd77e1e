// The walk that hands the display tree to a raster context. What is added later lies on top, so the order is:
// an object's mask, its own content, its children by depth; and a clip layer before the siblings that it
// clips.

#include <optional>
#include <vector>

#include "bitmap/attached_bitmap.h"
#include "bitmap/cached_surface.h"
#include "player/display/display.h"
#include "player/movie/character_record.h"
#include "render/display_object.h"
#include "render/render_nodes.h"
#include "render/render_state.h"
#include "render/scale9.h"
#include "render/static_text/static_device_text.h"
#include "render/traversal/edit_text_drawing.h"
#include "render/traversal/subtree_pass.h"

namespace lirra {
namespace {

bool ReachesInto(const RasterContext& context, const Rect& bounds) {
  Rect clip = context.SubPixelClip();
  clip.Outset(RenderSurface::kMarginPixels * context.Factor());
  return Rect::Intersects(bounds, clip);
}

// While one clip is printed, the others show only what they hold of it.
bool IsOnPrintedPage(const DisplayObject& object) {
  const DisplayObject* printed = object.GetDisplay().printedClip;
  return !printed || object.IsSelfOrAncestorOf(printed);
}

bool Blends(const DisplayObject& object) { return object.Ext().blendMode > BlendMode::Normal; }

// Inside a blend layer every object is a group. False when it gets none, as happens too deep down.
bool OpenBlendLayer(const DisplayObject& object, const RenderState& parent, RenderState& state) {
  state.blendStack = parent.blendStack;
  return (Blends(object) || !state.blendStack.IsEmpty()) && state.blendStack.Push(object.Ext().blendMode);
}

// A mask is the union of the filled areas in its subtree, visible or not.
void AddMaskEdges(DisplayObject& part, RasterContext& context, RenderState state, RasterFill& clip) {
  part.flags.drawn = true;
  state.ConcatTransforms(part);
  // A hit test may have built it with its strokes. A clip layer has none, and may be in this pass already.
  if (part.renderNodes && part.renderNodes->strokes == Strokes::Keep && part.Ext().clipDepth == 0)
    part.FreeRenderNodes();
  if (RenderNodes* nodes = part.BuildRenderObjects(state, nullptr, Strokes::Omit))
    nodes->InsertAsClip(context, clip);
  for (DisplayObject* child = part.FirstChild(); child; child = child->NextSibling())
    AddMaskEdges(*child, context, state, clip);
}

// Device text may still need the edges to restore the clip, but no later pass may use them.
void KeepOnlyForThisPass(DisplayObject& part) {
  constexpr Matrix kNoMatrix = Matrix::ScaleFixed(0, 0);
  if (part.renderNodes) part.renderNodes->hitTestMatrix = kNoMatrix;
  for (DisplayObject* child = part.FirstChild(); child; child = child->NextSibling())
    KeepOnlyForThisPass(*child);
}

// Null for a layer that has nothing to clip with. Whether it is visible does not matter.
const RasterFill* RenderClipLayer(DisplayObject& layer, const DrawTarget& target, const RenderState& parent) {
  if (layer.FirstChild()) return layer.RenderMask(target, layer, &parent);
  RenderState state{parent.matrix, parent.colorTransform, {}};
  state.ConcatTransforms(layer);
  const RenderNodes* nodes = layer.BuildRenderObjects(state, nullptr, Strokes::Keep);
  if (!nodes || !nodes->clipFill) return nullptr;
  layer.flags.drawn = true;
  target.context.AddEdges(nodes->edges, nodes->fills, target.clip);
  return nodes->clipFill;
}

// A clip layer among those that another clips keeps the outer one in force for as far as it reaches itself.
void RenderChildren(DisplayObject& parent, const DrawTarget& target, const RenderState& state,
                    const Scale9* grid) {
  struct OpenLayer {
    int lastDepth;
    const RasterFill* clip;
  };
  std::vector<OpenLayer> layers;
  for (DisplayObject* child = parent.FirstChild(); child; child = child->NextSibling()) {
    while (!layers.empty() && child->depth > layers.back().lastDepth) layers.pop_back();
    const DrawTarget inner = layers.empty() ? target : DrawTarget{target.context, layers.back().clip};
    if (child->Ext().clipDepth == 0) {
      child->Render(inner, state, layers.empty() ? grid : nullptr);
      continue;
    }
    const RasterFill* clip = RenderClipLayer(*child, inner, state);
    child->flags.clipsSiblings = clip != nullptr;
    if (clip) layers.push_back({child->Ext().clipDepth, clip});
  }
}

void DrawContent(DisplayObject& object, const DrawTarget& target, RenderState& state, const Scale9* grid) {
  object.flags.drawn = true;
  if (object.EditText()) return DrawEditText(object, target, state);
  if (object.Is(CharacterType::Text) && object.GetDisplay().staticTextUsesDeviceFonts &&
      StaticDeviceText::Draw(object, target, state)) {
    return;
  }
  if (object.Is(CharacterType::AttachedBitmap) && AttachedBitmap::TryDirectBlit(object, target, state))
    return;
  if (const RenderNodes* nodes = object.BuildRenderObjects(state, grid, Strokes::Keep)) {
    target.context.AddEdges(nodes->edges, nodes->fills, target.clip, &state.blendStack);
  } else {
    target.context.StampLayer(&state.blendStack);
  }
}

}  // namespace

void DisplayObject::Render(DrawTarget target, const RenderState& parent, const Scale9* parentGrid) {
  if (!flags.visible || flags.isMask) return;
  if (&target.context == &display_.surface->raster && !ReachesInto(target.context, treeBounds)) return;

  // A cache applies its object's mask itself.
  const bool cached = Ext().cachedSurface && HasBitmapCache();
  DisplayObject* mask = Ext().maskLink && !cached ? SubtreePass::MaskOf(*this) : nullptr;
  if (mask) target.clip = RenderMask(target, *mask);
  RenderState state{parent.matrix, parent.colorTransform, {}};
  state.ConcatTransforms(*this);
  const std::optional<Scale9> mapping = Scale9State(parent.matrix, parentGrid);
  const Scale9* grid = mapping ? &*mapping : nullptr;

  if (cached && IsOnPrintedPage(*this)) {
    OpenBlendLayer(*this, parent, state);
    if (Ext().cachedSurface->Draw(*this, target, state, grid)) return;
  }
  // A group's colors change once, when it is composited, so that its parts do not show through each other.
  if (OpenBlendLayer(*this, parent, state) && Blends(*this) && FirstChild()) {
    state.blendStack.SetTransform(state.colorTransform);
    state.colorTransform.SetIdentity();
  }
  RenderOwnContent(target, state, grid);
}

void DisplayObject::RenderOwnContent(const DrawTarget& target, RenderState& state, const Scale9* grid) {
  if (ReachesInto(target.context, lastBounds) && IsOnPrintedPage(*this)) {
    DrawContent(*this, target, state, grid);
  } else if (FirstChild() && !state.blendStack.IsEmpty()) {
    // Its children still form one group.
    target.context.StampLayer(&state.blendStack);
  }
  RenderChildren(*this, target, state, grid);
}

const RasterFill* DisplayObject::RenderMask(const DrawTarget& target, DisplayObject& mask,
                                            const RenderState* maskParent) {
  RenderState state = maskParent ? RenderState{maskParent->matrix, maskParent->colorTransform, {}}
                                 : mask.ParentToDeviceState();
  if (!maskParent) {
    // The two may live in different caches.
    const CachedSurface* cache = EnabledCache();
    const Point shift = mask.SumCacheOffsets() - SumCacheOffsets() - (cache ? cache->origin : Point());
    state.matrix.tx += shift.x;
    state.matrix.ty += shift.y;
  }
  RasterFill& clip = target.context.NewPassFill();
  clip.SetKind(FillKind::Clip);
  clip.translucent = true;
  // Edges for a foreign surface hold only until either surface moves.
  const bool foreign = !maskParent && mask.RenderSurfaceFor() != RenderSurfaceFor();
  if (foreign) mask.FreeRenderNodesTree();
  AddMaskEdges(mask, target.context, state, clip);
  if (foreign) KeepOnlyForThisPass(mask);
  target.context.AddEdges({}, clip, target.clip);
  return &clip;
}

}  // namespace lirra
