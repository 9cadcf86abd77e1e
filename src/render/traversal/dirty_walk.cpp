// The walk that turns dirty marks into dirty rectangles. It enters only marked subtrees, and leaves every
// object that it visits clean, with its bounds up to date and without render objects that have gone stale.

#include <optional>
#include <utility>

#include "bitmap/bitmap_fill_ref.h"
#include "bitmap/cached_surface.h"
#include "player/display/display.h"
#include "player/movie/character_record.h"
#include "render/display_object.h"
#include "render/render_state.h"
#include "render/scale9.h"
#include "render/traversal/edit_text_drawing.h"
#include "text/text_field.h"

namespace lirra {
namespace {

// What an object takes over from its ancestors.
struct Inherited {
  bool VisitsAll() const { return dirty || subtreeChanged; }

  bool dirty = false;
  bool subtreeChanged = false;
  bool hidden = false;
  bool clips = false;  // It is part of a mask or a clip layer, which take effect even when they are hidden.
  const Scale9* grid = nullptr;
};

void CollectDirty(DisplayObject& object, const RenderState& parent, Inherited inherited);

void JoinParentsSurface(DisplayObject& object) {
  if (!object.Parent()) return;
  object.surface = object.GetDisplay().cachedSurfacesPresent ? object.Parent()->RenderSurfaceFor()
                                                             : object.Parent()->surface;
}

// Caches hold pixels that are masked already, and hide from the walk that what is in them has moved.
void FollowMaskLink(const DisplayObject& object) {
  DisplayObject& partner = *object.Ext().maskLink;
  for (const DisplayObject* link = object.Parent(); link; link = link->Parent()) {
    CachedSurface* cache = link->EnabledCache();
    if (cache && !partner.IsSelfOrAncestorOf(link)) cache->crossedByMask = true;
  }
  const bool sharesSurface = !partner.HasBitmapCache() && partner.surface == object.RenderSurfaceFor();
  if (object.flags.isMask && !sharesSurface && !object.IsSelfOrAncestorOf(&partner)) partner.Invalidate();
}

// False when nothing in the cache needs a visit.
bool LayOutCache(DisplayObject& object, RenderState& state, Inherited& inherited) {
  CachedSurface& cache = *object.Ext().cachedSurface;
  DisplayFlags& flags = object.flags;
  JoinParentsSurface(object);
  // Either side of a mask is marked when the mask changes.
  cache.rebuildRequested |= object.Ext().maskLink && flags.dirty;
  const bool wasEnabled = cache.enabled;
  const bool redraw = cache.UpdateLayout(object, state);
  if (inherited.VisitsAll() || flags.dirty || flags.subtreeChanged)
    object.surface->InvalidateRect(cache.outputArea, true);
  if (!cache.enabled) {
    inherited.dirty |= wasEnabled;
    return true;
  }
  // Unless it is redrawn the same pixels will do, wherever they now go and whether or not they show.
  inherited.dirty = redraw;
  inherited.hidden = flags.dirty = false;
  return redraw || cache.changed || flags.descendantDirty || flags.childrenDirty;
}

// True when only some pixels of an attached bitmap have changed, and these are now dealt with.
bool InvalidateChangedPixels(DisplayObject& object, const Matrix& toDevice) {
  const auto* attached = object.character->As<AttachedBitmapCharacter>();
  if (!attached->fill || attached->fill->changed.IsEmpty()) return false;
  Rect changed = std::exchange(attached->fill->changed, Rect::Empty());
  changed.Scale(kTwipsPerPixel);
  object.surface->InvalidateRect(Rect::TransformBounds(toDevice, changed), true);
  if (!attached->fill->buffer.HasPixels() || object.ComputeBounds(toDevice) != object.lastBounds)
    return false;
  object.flags.dirty = false;
  return true;
}

// False when the walk need go no further.
bool FollowCaches(DisplayObject& object, RenderState& state, Inherited& inherited) {
  const DisplayFlags& flags = object.flags;
  if (object.Ext().maskLink && (inherited.dirty || flags.dirty || flags.descendantDirty))
    FollowMaskLink(object);
  if (object.HasBitmapCache()) {
    object.treeBounds.SetHuge();
    return LayOutCache(object, state, inherited);
  }
  if (object.HadBitmapCache()) {
    object.surface->InvalidateRect(object.Ext().cachedSurface->outputArea, true);
    object.Ext().cachedSurface->Reset();
    inherited.dirty = true;
  }
  const bool onlyItselfDirty = flags.dirty && !flags.subtreeChanged && !inherited.VisitsAll();
  return !(onlyItselfDirty && object.Is(CharacterType::AttachedBitmap) &&
           InvalidateChangedPixels(object, state.matrix));
}

// A grid moves a shape's points apart from where its matrix would put them.
Rect BoundsOnGrid(DisplayObject& object, const Scale9& grid) {
  Rect local = object.LocalBounds(true);
  if (const auto* morph = object.character->As<MorphCharacter>())
    local = Rect::Union(local, morph->endBounds);
  Rect bounds = Rect::Empty();
  for (int corner = 0; corner < 4 && !local.IsEmpty(); ++corner)
    bounds.AddPoint(grid.MapPoint(local.AnchorPoint(corner)));
  return bounds;
}

void InvalidateOldAndNewArea(DisplayObject& object, const RenderState& state, const Inherited& inherited,
                             bool changedAlone) {
  if (changedAlone && RedrawChangedRows(object, state)) {
    object.EditText()->ClearRedrawRequest();
    return;
  }
  const Matrix& toDevice = state.matrix;
  object.FreeRenderNodes();
  if (object.flags.drawn) object.surface->InvalidateRect(object.lastBounds, true);
  object.flags.drawn = false;
  JoinParentsSurface(object);
  object.lastBounds = object.ComputeBounds(toDevice);
  if (inherited.grid)
    object.lastBounds = Rect::Union(object.lastBounds, BoundsOnGrid(object, *inherited.grid));
  if (!inherited.hidden) object.RenderSurfaceFor()->InvalidateRect(object.lastBounds, true);
  if (TextField* field = object.EditText()) field->ClearRedrawRequest();
}

// A changed clip layer may begin or cease to clip, which changes its siblings outside its own area.
bool SwitchesClipping(const DisplayObject& layer, const RenderState& parent) {
  if (!layer.flags.clipsSiblings) return true;
  // Without children it clips only if it can build something of its own.
  return !layer.FirstChild() &&
         (layer.IsSprite() || layer.IsSqueezedFlat(Matrix::Concat(layer.matrix, parent.matrix)));
}

// Returns the bounds of their subtrees.
Rect CollectDirtyChildren(DisplayObject& object, const RenderState& state, Inherited inherited) {
  Rect bounds = Rect::Empty();
  for (DisplayObject* child = object.FirstChild(); child; child = child->NextSibling()) {
    if (inherited.VisitsAll() || child->flags.dirty || child->flags.descendantDirty) {
      if (child->Ext().clipDepth != 0 && SwitchesClipping(*child, state)) inherited.dirty = true;
      CollectDirty(*child, state, inherited);
    }
    bounds = Rect::Union(bounds, child->treeBounds);
  }
  return bounds;
}

void CollectDirty(DisplayObject& object, const RenderState& parent, Inherited inherited) {
  const bool cachesPresent = object.GetDisplay().cachedSurfacesPresent;
  RenderState state{parent.matrix, parent.colorTransform, {}};
  state.ConcatTransforms(object);
  DisplayFlags& flags = object.flags;
  if (cachesPresent && !FollowCaches(object, state, inherited)) {
    flags.subtreeChanged = false;
    return;
  }

  // Only a text field can tell which of its rows have changed, and only when nothing around it has.
  const bool aroundUnchanged = !inherited.VisitsAll() && !inherited.clips && !inherited.hidden;
  const bool cached = cachesPresent && object.HasBitmapCache();
  const std::optional<Scale9> grid = object.Scale9State(parent.matrix, inherited.grid);
  // A cache with a grid is redrawn whole anyway, and has coordinates of its own.
  inherited.grid = grid && !object.EnabledCache() ? &*grid : nullptr;
  // The regions of a grid follow the bounds of all that is in it.
  inherited.dirty |= flags.dirty || (!object.Ext().scale9Grid.IsEmpty() && flags.descendantDirty);
  // A blend group takes over the color transform from its drawing only while it has children.
  inherited.dirty |=
      flags.descendantDirty && object.Ext().drawingShape && object.Ext().blendMode > BlendMode::Normal;
  inherited.subtreeChanged |= flags.subtreeChanged;
  inherited.clips |= flags.isMask || object.Ext().clipDepth != 0;
  inherited.hidden = !inherited.clips && (inherited.hidden || (inherited.dirty && !flags.visible));
  const bool changedAlone = aroundUnchanged && flags.dirty && object.EditText() && !inherited.clips &&
                            !inherited.grid && !flags.subtreeChanged && !flags.childrenDirty;
  // A field drawn during the walk may mark itself again, for the next walk.
  if (changedAlone) flags.dirty = false;
  if (inherited.dirty) InvalidateOldAndNewArea(object, state, inherited, changedAlone);
  const bool markedAgain = changedAlone && flags.dirty;

  inherited.dirty |= flags.childrenDirty;
  flags.dirty = flags.descendantDirty = flags.subtreeChanged = flags.childrenDirty = false;
  flags.dirty = markedAgain;
  const Rect childBounds = CollectDirtyChildren(object, state, inherited);
  object.treeBounds = cached ? Rect::Huge() : Rect::Union(object.lastBounds, childBounds);

  if (!cached) return;
  object.Ext().cachedSurface->RenderDirty(*object.surface);
  object.Ext().cachedSurface->changed = false;
}

}  // namespace

void DisplayObject::CollectDirtyRects(const RenderState& parent) {
  if (flags.dirty || flags.descendantDirty) CollectDirty(*this, parent, {});
}

}  // namespace lirra
