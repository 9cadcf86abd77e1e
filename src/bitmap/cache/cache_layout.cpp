// The part of a cached surface that runs in the dirty walk: how large it is, where it lies and what of it is
// out of date.

#include <algorithm>
#include <utility>

#include "bitmap/cached_surface.h"
#include "bitmap/filters/filter_chain.h"
#include "player/display/display.h"
#include "render/display_object.h"
#include "render/render_nodes.h"
#include "render/render_state.h"

namespace lirra {
namespace {

Point TranslationOf(const Matrix& matrix) { return {matrix.tx, matrix.ty}; }

Matrix WithTranslation(Matrix matrix, Point translation) {
  matrix.tx = translation.x;
  matrix.ty = translation.y;
  return matrix;
}

Point SnappedDown(Point point, int factor) { return {point.x & -factor, point.y & -factor}; }

Rect SnappedOutwards(const Rect& rect, int factor) {
  if (rect.IsEmpty()) return rect;
  return {rect.xmin & -factor, (rect.xmax + factor - 1) & -factor, rect.ymin & -factor,
          (rect.ymax + factor - 1) & -factor};
}

Rect ContentBoundsWithCaches(DisplayObject& object, const Matrix& toDevice) {
  Rect bounds = object.ComputeBounds(toDevice);
  for (DisplayObject* child = object.FirstChild(); child; child = child->NextSibling()) {
    bounds = Rect::Union(bounds, child->BoundsWithCaches(toDevice));
  }
  return bounds;
}

Matrix MatrixToStage(const DisplayObject& object) {
  const Matrix toSurface = Matrix::Concat(object.matrix, object.ParentToDeviceState().matrix);
  return WithTranslation(toSurface, TranslationOf(toSurface) + object.SumCacheOffsets());
}

// Around the origin of the masked object.
Rect MaskBounds(const DisplayObject& masked, DisplayObject& mask, int factor) {
  Rect bounds = Rect::TransformBounds(MatrixToStage(mask), mask.LocalTreeBounds(false));
  bounds.Outset(RenderSurface::kMarginPixels * factor);
  return Moved(bounds, Point() - TranslationOf(MatrixToStage(masked)));
}

DisplayObject* MaskOf(const DisplayObject& object) {
  if (object.flags.isMask) return nullptr;
  return object.Ext().maskLink;
}

// A sprite is also marked when it has only moved.
bool OwnContentChanged(const DisplayObject& object) { return object.flags.dirty && !object.IsSprite(); }

bool ChildrenChanged(const DisplayObject& object) {
  return object.flags.descendantDirty || object.flags.childrenDirty;
}

// A bitmap grows when it must, and shrinks once a quarter of it would be idle. True when it is made anew.
bool FitBitmap(std::unique_ptr<DibBitmap>& bitmap, int width, int height, PixelFormat format) {
  if (bitmap && int64_t{4} * width * height >= int64_t{3} * bitmap->Width() * bitmap->Height()) {
    if (bitmap->Width() >= width && bitmap->Height() >= height && bitmap->Format() == format) return false;
    width = std::max(width, bitmap->Width());
    height = std::max(height, bitmap->Height());
  }
  bitmap.reset();
  bitmap = DibBitmap::Create(width, height, format);
  return true;
}

void ShiftBoundsForScroll(DisplayObject& object, Point by) {
  object.FreeRenderNodes();
  object.lastBounds.Offset(by.x, by.y);
  for (DisplayObject* child = object.FirstChild(); child; child = child->NextSibling()) {
    CachedSurface* cache = child->HadBitmapCache() ? child->Ext().cachedSurface.get() : nullptr;
    if (cache) cache->ScrollOrigin(by);
    if (!cache || !cache->enabled) ShiftBoundsForScroll(*child, by);
  }
}

}  // namespace

bool DisplayObject::HasBitmapCache() const {
  return Ext().cachedSurface && Ext().cachedSurface->requested.IsActive() && Ext().clipDepth == 0;
}

bool DisplayObject::HadBitmapCache() const {
  return Ext().cachedSurface && Ext().cachedSurface->applied.IsActive();
}

CachedSurface* DisplayObject::EnabledCache() const {
  return HasBitmapCache() && Ext().cachedSurface->enabled ? Ext().cachedSurface.get() : nullptr;
}

RenderSurface* DisplayObject::RenderSurfaceFor() const {
  CachedSurface* cache = EnabledCache();
  return cache ? cache : surface;
}

Rect DisplayObject::BoundsWithCaches(const Matrix& parentToDevice) {
  const Matrix toDevice = Matrix::Concat(std::as_const(matrix), parentToDevice);
  return HasBitmapCache() ? Ext().cachedSurface->ComputeBounds(*this, toDevice)
                          : ContentBoundsWithCaches(*this, toDevice);
}

void DisplayObject::InvalidateCachedAncestors(const Rect& area) {
  if (!surface || surface == display_.surface.get()) return;
  surface->InvalidateRect(Moved(area, Point() - SumCacheOffsets()), true);
  Invalidate();
}

CachedSurface::CachedSurface(Display& owner) : RenderSurface(owner) { enabled = false; }

CachedSurface::~CachedSurface() { SetBitmap(nullptr); }

FilterScale CachedSurface::StageScale() const {
  const auto [x, y] = display.GetScale();
  return {x, y};
}

Rect CachedSurface::ContentPixels() const {
  return raster.ScaleRectDown({0, contentBounds_.Width(), 0, contentBounds_.Height()});
}

bool CachedSurface::BoundsAreCurrent(const DisplayObject& object, const Matrix& linear) const {
  return enabled && !rebuildRequested && !changed && !OwnContentChanged(object) && !ChildrenChanged(object) &&
         !MaskOf(object) && linear == layoutMatrix_ && CurrentLook(object) == look_;
}

Rect CachedSurface::MeasureContent(DisplayObject& object, const Matrix& linear) {
  const Rect& scrolled = requested.scrollRect;
  window_ = requested.scrolls ? Rect{0, std::max(scrolled.Width(), 0), 0, std::max(scrolled.Height(), 0)}
            : requested.opaqueBackground && linear.IsNonRectilinear() ? object.LocalTreeBounds(false)
                                                                      : Rect::Empty();
  Rect content =
      window_.IsEmpty() ? ContentBoundsWithCaches(object, linear) : Rect::TransformBounds(linear, window_);
  if (DisplayObject* mask = MaskOf(object); mask && !mask->HasBitmapCache()) {
    content = Rect::Intersect(content, MaskBounds(object, *mask, raster.Factor()));
  }
  return Rect::Intersect(content, Rect::Huge());
}

Rect CachedSurface::ComputeBounds(DisplayObject& object, const Matrix& toParent) {
  raster.SetFactor(display.raster->Factor());
  const int factor = raster.Factor();
  const Matrix linear = WithTranslation(toParent, {});
  if (!BoundsAreCurrent(object, linear))
    contentBounds_ = SnappedOutwards(MeasureContent(object, linear), factor);
  layoutMatrix_ = linear;
  outputBounds_ = contentBounds_;
  if (HasArea(contentBounds_)) {
    outputBounds_ = raster.ScaleRectUp(
        FilterChain::OutputRect(filters, raster.ScaleRectDown(contentBounds_), StageScale()));
  }
  const Point at = TranslationOf(toParent);
  return CanCache() ? Moved(outputBounds_, SnappedDown(at, factor)) : Moved(contentBounds_, at);
}

bool CachedSurface::CanCache() const {
  const bool fits = std::max(outputBounds_.Width(), outputBounds_.Height()) <= kMaxSide * raster.Factor();
  const bool printing = display.printedClip || display.vectorOutput;
  return requested.WantsBitmap() && !cachingImpossible_ && HasArea(contentBounds_) && fits && !printing;
}

PixelFormat CachedSurface::ChooseFormat(const DisplayObject& object) const {
  const bool opaque =
      requested.opaqueBackground && filters.IsEmpty() && !layoutMatrix_.IsNonRectilinear() && !MaskOf(object);
  return opaque ? PixelFormat::Rgb32 : PixelFormat::Argb32;
}

// True when the cache has lost its pixels.
bool CachedSurface::AllocateBitmaps(const DisplayObject& object) {
  const Rect content = ContentPixels();
  const Rect output = raster.ScaleRectDown(outputBounds_);
  SetBitmap(nullptr);
  const bool renewed = FitBitmap(cacheBitmap_, content.Width(), content.Height(), ChooseFormat(object));
  if (filters.IsEmpty()) {
    filterBitmap_.reset();
  } else {
    outputStale_ |= FitBitmap(filterBitmap_, output.Width(), output.Height(), PixelFormat::Argb32);
  }
  cachingImpossible_ = !cacheBitmap_ || (!filters.IsEmpty() && !filterBitmap_);
  SetBitmap(cacheBitmap_.get());
  bounds = raster.ScaleRectUp(content);
  enabled = true;
  return renewed;
}

void CachedSurface::FreeBitmaps() {
  SetBitmap(nullptr);
  cacheBitmap_.reset();
  filterBitmap_.reset();
  ClearDirtyRects();
  enabled = false;
}

CachedSurface::Look CachedSurface::CurrentLook(const DisplayObject& object) const {
  CacheSettings settings = requested;
  settings.scrollRect = {0, requested.scrollRect.Width(), 0, requested.scrollRect.Height()};
  const RasterContext& stage = *display.raster;
  return {layoutMatrix_,
          contentBounds_,
          object.Ext().scale9Grid,
          settings,
          object.Ext().maskLink != nullptr,
          stage.smoothBitmaps,
          stage.bestQuality,
          stage.Factor()};
}

void CachedSurface::Place(const Matrix& toParent) {
  const int factor = raster.Factor();
  const Point at = TranslationOf(toParent);
  const Point scroll = requested.scrolls ? TopLeft(requested.scrollRect) : Point();
  scrollOffset = WithTranslation({}, Point() - scroll);
  if (!enabled) {
    areaInParent = outputArea = SnappedOutwards(Moved(contentBounds_, at), factor);
    origin = offset = {};
    return;
  }
  areaInParent = Moved(contentBounds_, SnappedDown(at, factor));
  outputArea = Moved(outputBounds_, SnappedDown(at, factor));
  origin = TopLeft(areaInParent);
  const Point scrolled =
      SnappedDown(toParent.TransformVector(scroll) + Point{factor / 2, factor / 2}, factor);
  contentMatrix_ = WithTranslation(toParent, Point() - TopLeft(contentBounds_) - scrolled);
  offset = TranslationOf(contentMatrix_) - at;
}

// Keeps the pixels that stay in view. False when that cannot be done.
bool CachedSurface::ScrollContent(DisplayObject& object, Point by) {
  const bool anyStay = SaturatingAbs(by.x) < bounds.Width() && SaturatingAbs(by.y) < bounds.Height();
  if (!anyStay || !object.IsSprite() || layoutMatrix_.IsNonRectilinear()) return false;
  const Rect size = ContentPixels();
  const Point pixels = raster.ScalePointDown(by);
  ScrollPixels(*cacheBitmap_, pixels.x, pixels.y, size.Width(), size.Height());
  ShiftBoundsForScroll(object, by);

  const DirtyRectList before = dirtyRects;
  ClearDirtyRects();
  for (const Rect& area : before) InvalidateRect(Moved(area, by), false);
  const Rect kept = Rect::Intersect(Moved(bounds, by), bounds);
  for (const Rect& strip :
       {Rect{0, kept.xmin, 0, bounds.ymax}, Rect{kept.xmax, bounds.xmax, 0, bounds.ymax},
        Rect{0, bounds.xmax, 0, kept.ymin}, Rect{0, bounds.xmax, kept.ymax, bounds.ymax}}) {
    if (HasArea(strip)) InvalidateRect(strip, false);
  }
  return true;
}

void CachedSurface::InvalidateAll() {
  ClearDirtyRects();
  InvalidateRect(bounds, false);
  outputStale_ = true;
}

bool CachedSurface::UpdateLayout(DisplayObject& object, RenderState& state) {
  const Rect oldOutput = outputArea;
  const Matrix oldContentMatrix = contentMatrix_;
  const bool wasEnabled = enabled;
  cachingImpossible_ &= !rebuildRequested;
  ComputeBounds(object, state.matrix);
  raster.smoothBitmaps = display.raster->smoothBitmaps;
  raster.bestQuality = display.raster->bestQuality;
  bool redraw = CanCache() && AllocateBitmaps(object);
  if (!CanCache()) FreeBitmaps();
  Place(state.matrix);

  const Look look = CurrentLook(object);
  const Point scrolled = TranslationOf(contentMatrix_) - TranslationOf(oldContentMatrix);
  const bool moved = outputArea != oldOutput;
  redraw |= std::exchange(look_, look) != look || enabled != wasEnabled || OwnContentChanged(object);
  redraw |= std::exchange(rebuildRequested, false);
  // A mask is part of the pixels, and the regions of a grid follow all that is in it.
  redraw |= ((moved || scrolled != Point()) && (look.masked || crossedByMask)) ||
            (!look.grid.IsEmpty() && ChildrenChanged(object));
  if (enabled && !redraw && scrolled != Point()) redraw = !ScrollContent(object, scrolled);
  if (redraw) InvalidateAll();
  crossedByMask &= !redraw;

  const FilterScale scale = StageScale();
  const bool rescaled = scale.x != filterScale_.x || scale.y != filterScale_.y;
  const bool refilter = std::exchange(filtersChanged, false) || rescaled || scrolled != Point();
  filterScale_ = scale;
  outputStale_ |= refilter;
  if (moved || redraw || refilter) {
    object.surface->InvalidateRect(oldOutput, true);
    object.surface->InvalidateRect(outputArea, true);
  }
  applied = requested;
  state.matrix = ContentMatrix(state.matrix);
  return redraw || !enabled;
}

void CachedSurface::RenderDirty(RenderSurface& parent) {
  if (!enabled || dirtyRects.IsEmpty()) return;
  dirtyRects.Normalize();
  const std::optional<Point> reach = FilterChain::Reach(filters, filterScale_);
  if (!reach) return parent.InvalidateRect(outputArea, true);
  const Point margins = raster.ScalePoint(*reach);
  for (const Rect& area : dirtyRects) {
    parent.InvalidateRect(Rect::Intersect(Moved(Grown(area, margins.x, margins.y), origin), outputArea),
                          true);
  }
}

void CachedSurface::ScrollOrigin(Point by) {
  areaInParent = Moved(areaInParent, by);
  outputArea = Moved(outputArea, by);
  if (!enabled) return;
  origin = origin + by;
  offset = offset - by;
}

void CachedSurface::Reset() {
  FreeBitmaps();
  applied = {};
  look_ = {};
  areaInParent = outputArea = Rect::Empty();
}

Matrix CachedSurface::ContentMatrix(const Matrix& toParent) const {
  if (!enabled) return Matrix::Concat(scrollOffset, toParent);
  return WithTranslation(toParent, TranslationOf(toParent) + offset);
}

bool CachedSurface::HitTestPoint(RenderState& state, Point& point) const {
  if (!areaInParent.ContainsPoint(point)) return false;
  const bool areaIsWindow = enabled && !layoutMatrix_.IsNonRectilinear();
  if (applied.scrolls && !areaIsWindow) {
    bool inside = false;
    ForEachRectSide(window_, state.matrix, [&](const Curve& side) {
      const auto [top, bottom] =
          std::minmax(side.anchor0, side.anchor1, [](Point p, Point q) { return p.y < q.y; });
      if (point.y < top.y || point.y >= bottom.y) return;
      inside ^= (int64_t{point.x} - top.x) * (int64_t{bottom.y} - top.y) <
                (int64_t{point.y} - top.y) * (int64_t{bottom.x} - top.x);
    });
    if (!inside) return false;
  }
  state.matrix = ContentMatrix(state.matrix);
  point = point - origin;
  return true;
}

}  // namespace lirra
