// The offscreen bitmap through which an object with caching or filters is drawn. The dirty walk lays it out,
// and the render walk redraws its dirty parts, filters them and paints the result into the parent surface.
//
// The object's origin is put on a whole pixel of the cache, so its pixels are the same wherever it goes and
// moving it redraws nothing.
//
// A surface without a bitmap is disabled: its object asks only for a scroll rectangle or a background, or is
// too large. It then draws straight into the parent, inside a clip and over a quad.
#pragma once

#include <memory>

#include "bitmap/filters/filter_list.h"
#include "foundation/geometry/matrix.h"
#include "render/raster/color_transform.h"
#include "render/render_surface.h"

namespace lirra {

class DisplayObject;
class Scale9;
struct DrawTarget;
struct RenderNodes;
struct RenderState;

struct CacheSettings {
  bool operator==(const CacheSettings&) const = default;
  bool WantsBitmap() const { return cacheAsBitmap || filters; }
  bool IsActive() const { return WantsBitmap() || opaqueBackground || scrolls; }

  bool cacheAsBitmap = false;
  bool opaqueBackground = false;
  bool scrolls = false;
  bool filters = false;
  uint32_t backgroundColor = 0xFFFFFF;
  Rect scrollRect;  // In twips.
};

class CachedSurface : public RenderSurface {
 public:
  static constexpr int kMaxSide = 2880;

  explicit CachedSurface(Display& owner);
  ~CachedSurface() override;

  // ---- Layout ----

  // Brings the content and output bounds up to date, and returns the latter where the matrix puts them.
  Rect ComputeBounds(DisplayObject& object, const Matrix& toParent);
  // Sizes and places the cache, and moves the state into it. True when all of it must be redrawn, or it is
  // disabled.
  bool UpdateLayout(DisplayObject& object, RenderState& state);
  // Passes its dirty rectangles on to the surface that it is drawn into.
  void RenderDirty(RenderSurface& parent);
  // Follows a scroll of the parent surface.
  void ScrollOrigin(Point by);
  void Reset();

  // From the matrix of the object to that of its content, as of the last layout.
  [[nodiscard]] Matrix ContentMatrix(const Matrix& toParent) const;
  // Moves the state and the point into the cache. False when the point lies outside.
  bool HitTestPoint(RenderState& state, Point& point) const;

  // ---- Drawing ----

  // False when the object has to be drawn directly, with the target and the state as they are left.
  bool Draw(DisplayObject& object, DrawTarget& target, RenderState& state, const Scale9* grid);
  // Adds the edges of its scroll rectangle's clip to a pass again.
  void ApplyToContext(RasterContext& context);

  CacheSettings requested;
  CacheSettings applied;  // At the last layout.
  FilterList filters;
  bool filtersChanged = false;
  bool rebuildRequested = false;
  bool crossedByMask = false;  // Something in it masks, or is masked by, something outside.

  // In the sub-pixels of the parent surface.
  Point origin;  // Of the cache's first pixel.
  Rect areaInParent = Rect::Empty();
  Rect outputArea = Rect::Empty();  // With the filters' margins.
  Point offset;                     // Added to the object's translation while there is a bitmap.
  Matrix scrollOffset;              // In the object's twips.

 private:
  // All but the content and the scroll position that decides the pixels of the cache.
  struct Look {
    bool operator==(const Look&) const = default;

    Matrix linear;
    Rect bounds = Rect::Empty();
    Rect grid = Rect::Empty();
    CacheSettings settings;
    bool masked = false;
    bool smoothBitmaps = false;
    bool bestQuality = false;
    int factor = 0;
  };

  FilterScale StageScale() const;
  Rect ContentPixels() const;
  bool BoundsAreCurrent(const DisplayObject& object, const Matrix& linear) const;
  Rect MeasureContent(DisplayObject& object, const Matrix& linear);
  bool CanCache() const;
  PixelFormat ChooseFormat(const DisplayObject& object) const;
  bool AllocateBitmaps(const DisplayObject& object);
  void FreeBitmaps();
  Look CurrentLook(const DisplayObject& object) const;
  void Place(const Matrix& toParent);
  bool ScrollContent(DisplayObject& object, Point by);
  void InvalidateAll();

  void DrawUncached(DisplayObject& object, DrawTarget& target, RenderState& state);
  void AddScrollClip(DrawTarget& target, const Matrix& toTarget);
  void AddBackground(const DrawTarget& target, const Matrix& toTarget, const Rect& area, BlendStack* layers);
  void Refresh(DisplayObject& object, const ColorTransform& colors, const Scale9* grid);
  CachedSurface* RefreshBitmapMask(DisplayObject& object);
  void RedrawRect(DisplayObject& object, const Rect& pixels, bool vectorMask, const Scale9* grid);
  void ApplyBitmapMask(const DisplayObject& object, const CachedSurface& mask, const Rect& pixels);
  void RunFilters(const DirtyRectList& redrawn, const ColorTransform& colors);
  DibBitmap& Output() const { return filterBitmap_ ? *filterBitmap_ : *cacheBitmap_; }
  void PaintWithFill(const DrawTarget& target, RenderState& state);

  // Either may be larger than what it holds.
  std::unique_ptr<DibBitmap> cacheBitmap_;
  std::unique_ptr<DibBitmap> filterBitmap_;
  bool cachingImpossible_ = false;  // There was no memory.

  // In sub-pixels, around the object's origin.
  Rect contentBounds_ = Rect::Empty();
  Rect outputBounds_ = Rect::Empty();
  Rect window_ = Rect::Empty();  // What the scroll rectangle shows, or a turned background covers, in twips.
  Matrix layoutMatrix_;          // The linear part that these were measured under.

  Look look_;
  Matrix contentMatrix_;  // From the object's twips to the sub-pixels of the cache.
  FilterScale filterScale_;
  ColorTransform contentColors_;  // With filters the colors change after them instead.
  ColorTransform outputColors_;
  bool outputStale_ = false;
  bool refreshing_ = false;
  std::unique_ptr<RenderNodes> scrollClip_;
};

}  // namespace lirra
