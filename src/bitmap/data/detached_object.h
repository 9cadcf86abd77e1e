// For as long as this lives, a display object is the root of a tree of its own, without its own transforms
// and laid out for another surface. Afterwards the stage finds it as it was: the same bounds, marks and
// caches.
#pragma once

#include <memory>
#include <vector>

#include "render/display_object.h"
#include "render/render_state.h"

namespace lirra {

class CachedSurface;

class DetachedObject {
 public:
  // The state takes the place of the stage's.
  DetachedObject(DisplayObject& object, RenderSurface& surface, const RenderState& state);
  ~DetachedObject();
  DetachedObject(const DetachedObject&) = delete;
  DetachedObject& operator=(const DetachedObject&) = delete;

 private:
  // No script runs and nothing is removed meanwhile, so the tree keeps these objects alive.
  struct SavedState {
    DisplayObject* object;
    RenderSurface* surface;
    Rect lastBounds;
    Rect treeBounds;
    DisplayFlags flags;
    std::unique_ptr<CachedSurface> cache;
  };

  void SaveCacheState(DisplayObject& object);
  void RestoreCacheState();

  DisplayObject& object_;
  DisplayObject* const parent_;
  const Matrix matrix_;
  const ColorTransform colorTransform_;
  const BlendMode blendMode_;
  const Matrix stageMatrix_;
  RasterContext* const stageContext_;
  std::vector<SavedState> saved_;
};

}  // namespace lirra
