#include "bitmap/data/detached_object.h"

#include <utility>

#include "bitmap/cached_surface.h"
#include "player/display/display.h"

namespace lirra {

DetachedObject::DetachedObject(DisplayObject& object, RenderSurface& surface, const RenderState& state)
    : object_(object),
      parent_(object.Parent()),
      matrix_(std::exchange(object.matrix, {})),
      colorTransform_(object.Ext().colorTransform),
      blendMode_(object.Ext().blendMode),
      stageMatrix_(std::exchange(object.GetDisplay().rootState.matrix, state.matrix)),
      stageContext_(object.GetDisplay().SwapRasterContext(&surface.raster)) {
  SaveCacheState(object);
  for (SavedState& saved : saved_) saved.object->surface = &surface;
  object.parent_ = nullptr;
  object.SetColorTransform({});
  object.SetBlendMode(BlendMode::Normal);
  object.flags.visible = object.flags.dirty = true;
  object.GetDisplay().drawingIntoBitmapData = true;
  object.CollectDirtyRects(state);
}

DetachedObject::~DetachedObject() {
  RestoreCacheState();
  object_.parent_ = parent_;
  object_.matrix = matrix_;
  object_.SetColorTransform(colorTransform_);
  object_.SetBlendMode(blendMode_);
  Display& display = object_.GetDisplay();
  display.drawingIntoBitmapData = false;
  display.rootState.matrix = stageMatrix_;
  display.SwapRasterContext(stageContext_);
}

void DetachedObject::SaveCacheState(DisplayObject& object) {
  saved_.push_back({&object, object.surface, object.lastBounds, object.treeBounds, object.flags, nullptr});
  object.FreeRenderNodes();
  if (const CachedSurface* cache = object.Ext().cachedSurface.get()) {
    auto standIn = std::make_unique<CachedSurface>(object.GetDisplay());
    standIn->requested = cache->requested;
    standIn->filters = cache->filters;
    saved_.back().cache = std::exchange(object.OwnExt().cachedSurface, std::move(standIn));
  }
  for (DisplayObject* child = object.FirstChild(); child; child = child->NextSibling())
    SaveCacheState(*child);
}

void DetachedObject::RestoreCacheState() {
  for (const SavedState& saved : saved_) {
    saved.object->FreeRenderNodes();
    // A mask need not be part of the tree.
    if (DisplayObject* mask = saved.object->Ext().maskLink) mask->FreeRenderNodesTree();
  }
  for (SavedState& saved : saved_) {
    DisplayObject& object = *saved.object;
    object.surface = saved.surface;
    object.lastBounds = saved.lastBounds;
    object.treeBounds = saved.treeBounds;
    object.flags = saved.flags;
    if (saved.cache) object.SetCachedSurface(std::move(saved.cache));
  }
}

}  // namespace lirra
