// The part of a cached surface that runs in the render walk.

#include <optional>
#include <utility>

#include "bitmap/attached_bitmap.h"
#include "bitmap/bitmap_fill_ref.h"
#include "bitmap/cached_surface.h"
#include "bitmap/filters/filter_chain.h"
#include "player/display/display.h"
#include "player/movie/character_record.h"
#include "render/display_object.h"
#include "render/raster/fill_records.h"
#include "render/render_nodes.h"
#include "render/render_state.h"
#include "render/scale9.h"
#include "render/shapes/fill_mapping.h"
#include "render/traversal/picture_builder.h"
#include "render/traversal/subtree_pass.h"
#include "text/bitmap_dc_scope.h"

namespace lirra {
namespace {

void AddQuad(const Display& display, const DrawTarget& target, const Rect& rect, const Matrix& matrix,
             RasterFill& fill, BlendStack* layers) {
  RenderNodes quad(display, target.context);
  quad.AddRectEdges(rect, matrix, fill);
  target.context.AddEdges(quad.edges, fill, target.clip, layers);
}

bool CanCopyDirect(const DrawTarget& target, const RenderState& state) {
  const DibBitmap* bitmap = target.context.Target();
  return bitmap && bitmap->BytesPerPixel() >= 3 && !target.clip && state.blendStack.IsEmpty();
}

// `area` is where the source's pixels go, counted from its corner.
void CopyToParent(const DibBitmap& source, const Rect& area, RasterContext& context) {
  const Rect visible = Rect::Intersect(area, context.PixelClip());
  if (!HasArea(visible)) return;
  const bool hidesAll = source.Format() != PixelFormat::Argb32 && visible == context.PixelClip();
  hidesAll ? context.BeginPass() : context.Flush();
  CopyPixels(source, *context.Target(), Moved(visible, Point() - TopLeft(area)), TopLeft(visible));
  context.targetValid = true;
}

std::optional<Scale9> CarryScale9(const Scale9* grid, Point offset) {
  if (!grid) return std::nullopt;
  Scale9 carried = *grid;
  carried.MoveOnDevice(offset);
  return carried;
}

}  // namespace

bool AttachedBitmap::TryDirectBlit(DisplayObject& object, const DrawTarget& target,
                                   const RenderState& state) {
  const BitmapFillRef* fill = object.character->As<AttachedBitmapCharacter>()->fill.get();
  const DibBitmap* pixels = fill ? fill->Pixels() : nullptr;
  if (!pixels) return true;
  const int factor = target.context.Factor();
  const Matrix toDevice = PictureBuilder::SnapAttachedBitmap(object, state.matrix, factor);
  const bool onGrid = (toDevice.tx | toDevice.ty) % factor == 0;
  if (!onGrid || !PictureBuilder::IsOneToOne(toDevice, factor) || !state.colorTransform.IsIdentity() ||
      !CanCopyDirect(target, state) || object.GetDisplay().vectorOutput) {
    return false;
  }
  CopyToParent(*pixels, Moved(pixels->Bounds(), target.context.ScalePointDown({toDevice.tx, toDevice.ty})),
               target.context);
  return true;
}

bool CachedSurface::Draw(DisplayObject& object, DrawTarget& target, RenderState& state, const Scale9* grid) {
  if (!enabled) {
    DrawUncached(object, target, state);
    return false;
  }
  // What is out of sight stays dirty.
  if (!Rect::Intersects(outputArea, target.context.SubPixelClip()) || refreshing_) return true;
  Refresh(object, state.colorTransform, grid);
  if (CanCopyDirect(target, state)) {
    CopyToParent(Output(), raster.ScaleRectDown(outputArea), target.context);
  } else {
    PaintWithFill(target, state);
  }
  return true;
}

void CachedSurface::DrawUncached(DisplayObject& object, DrawTarget& target, RenderState& state) {
  if (DisplayObject* mask = SubtreePass::MaskOf(object)) target.clip = object.RenderMask(target, *mask);
  scrollClip_.reset();
  if (applied.scrolls) AddScrollClip(target, state.matrix);
  if (applied.opaqueBackground) AddBackground(target, state.matrix, areaInParent, &state.blendStack);
  state.matrix = ContentMatrix(state.matrix);
}

void CachedSurface::AddScrollClip(DrawTarget& target, const Matrix& toTarget) {
  scrollClip_ = std::make_unique<RenderNodes>(display, target.context);
  scrollClip_->AddRectEdges(window_, toTarget, scrollClip_->ClipFill());
  target.context.AddEdges(scrollClip_->edges, scrollClip_->fills, target.clip);
  target.clip = scrollClip_->clipFill;
}

void CachedSurface::ApplyToContext(RasterContext& context) {
  if (scrollClip_) context.InsertEdges(scrollClip_->edges);
}

void CachedSurface::AddBackground(const DrawTarget& target, const Matrix& toTarget, const Rect& area,
                                  BlendStack* layers) {
  RasterFill& fill = target.context.NewPassFill();
  fill.SetColor(Rgba8::FromPixel(applied.backgroundColor | kOpaqueAlpha));
  const bool turned = toTarget.IsNonRectilinear();
  AddQuad(display, target, turned ? window_ : area, turned ? toTarget : Matrix(), fill, layers);
}

void CachedSurface::Refresh(DisplayObject& object, const ColorTransform& colors, const Scale9* grid) {
  const ColorTransform contentColors = filterBitmap_ ? ColorTransform() : colors;
  if (std::exchange(contentColors_, contentColors) != contentColors) {
    object.FreeRenderNodesTree();
    InvalidateAll();
  }
  outputStale_ |= std::exchange(outputColors_, colors) != colors;

  DirtyRectList redrawn;
  if (!dirtyRects.IsEmpty()) {
    refreshing_ = true;
    const CachedSurface* bitmapMask = RefreshBitmapMask(object);
    const bool vectorMask = SubtreePass::MaskOf(object) && !bitmapMask;
    const std::optional<Scale9> carried = CarryScale9(grid, offset);
    DirtyRectList areas = dirtyRects;
    ClearDirtyRects();
    areas.Normalize();
    for (const Rect& area : areas) {
      const Rect pixels = raster.ScaleRectDown(area);
      if (!HasArea(pixels)) continue;
      RedrawRect(object, pixels, vectorMask, carried ? &*carried : nullptr);
      if (bitmapMask) ApplyBitmapMask(object, *bitmapMask, pixels);
      redrawn.Append(pixels);
    }
    refreshing_ = false;
  }
  if (filterBitmap_) RunFilters(redrawn, colors);
  outputStale_ = false;
}

// The cache of the object's mask, brought up to date, if its alpha is to do the masking.
CachedSurface* CachedSurface::RefreshBitmapMask(DisplayObject& object) {
  DisplayObject* mask = SubtreePass::MaskOf(object);
  CachedSurface* cache = mask ? mask->EnabledCache() : nullptr;
  if (!cache || cache->refreshing_ || applied.opaqueBackground || cache->applied.opaqueBackground)
    return nullptr;
  RenderState state = mask->ParentRenderState();
  const std::optional<Scale9> grid = mask->Scale9State(state.matrix, nullptr);
  state.ConcatTransforms(*mask);
  const SubtreePass pass(*mask);
  cache->Refresh(*mask, state.colorTransform, grid ? &*grid : nullptr);
  return cache;
}

void CachedSurface::RedrawRect(DisplayObject& object, const Rect& pixels, bool vectorMask,
                               const Scale9* grid) {
  raster.Attach(*cacheBitmap_, &pixels);
  raster.targetValid = true;
  raster.alphaTarget = cacheBitmap_->Format() == PixelFormat::Argb32;
  if (raster.alphaTarget) FillRect(*cacheBitmap_, pixels, 0);

  std::optional<BitmapDcScope> deviceText;
  if (display.UsesDeviceFonts()) deviceText.emplace(*cacheBitmap_, &pixels);
  DrawTarget target{raster, nullptr, deviceText ? &*deviceText : nullptr};
  if (vectorMask) target.clip = object.RenderMask(target, *object.Ext().maskLink);

  Matrix unscrolled = layoutMatrix_;
  unscrolled.tx = -contentBounds_.xmin;
  unscrolled.ty = -contentBounds_.ymin;
  scrollClip_.reset();
  if (applied.scrolls && unscrolled.IsNonRectilinear()) AddScrollClip(target, unscrolled);
  if (applied.opaqueBackground) AddBackground(target, unscrolled, bounds, nullptr);

  RenderState state{contentMatrix_, contentColors_, {}};
  object.RenderOwnContent(target, state, grid);
  // Its own content lies in here, and not on its surface.
  object.flags.drawn = false;
  display.DrawFocusRect(*this);
  raster.Paint();
}

void CachedSurface::ApplyBitmapMask(const DisplayObject& object, const CachedSurface& mask,
                                    const Rect& pixels) {
  const Point shift = object.Ext().maskLink->SumCacheOffsets() - object.SumCacheOffsets() - origin;
  const Rect maskArea = raster.ScaleRectDown(Moved(mask.outputArea, shift));
  const Rect overlap = Rect::Intersect(maskArea, pixels);
  for (int y = pixels.ymin; y < pixels.ymax; ++y) {
    Pixel* row = cacheBitmap_->Row32(y);
    if (!HasArea(overlap) || y < overlap.ymin || y >= overlap.ymax) {
      std::fill(row + pixels.xmin, row + pixels.xmax, 0);
      continue;
    }
    const Pixel* alphas = mask.Output().Row32(y - maskArea.ymin);
    std::fill(row + pixels.xmin, row + overlap.xmin, 0);
    ScaleRowByAlphaRow(row + overlap.xmin, alphas + (overlap.xmin - maskArea.xmin), overlap.Width());
    std::fill(row + overlap.xmax, row + pixels.xmax, 0);
  }
}

void CachedSurface::RunFilters(const DirtyRectList& redrawn, const ColorTransform& colors) {
  if (!outputStale_ && redrawn.IsEmpty()) return;
  const Rect input = ContentPixels();
  const std::optional<Point> reach = FilterChain::Reach(filters, filterScale_);
  const auto areaOf = [](const Rect& rect) { return int64_t{rect.Width()} * rect.Height(); };
  int64_t excerpts = 0;
  if (reach) {
    for (const Rect& area : redrawn)
      excerpts += areaOf(Rect::Intersect(Grown(area, 2 * reach->x, 2 * reach->y), input));
  }
  if (outputStale_ || !reach || excerpts >= areaOf(input)) {
    FilterChain::Apply(filters, *cacheBitmap_, input, *filterBitmap_, filterScale_);
    return TransformColors(*filterBitmap_, filterBitmap_->Bounds(), colors);
  }
  for (const Rect& area : redrawn) {
    const Rect renewed =
        FilterChain::ApplyAround(filters, *cacheBitmap_, input, area, *reach, *filterBitmap_, filterScale_);
    TransformColors(*filterBitmap_, renewed, colors);
  }
}

void CachedSurface::PaintWithFill(const DrawTarget& target, RenderState& state) {
  const Rect area = raster.ScaleRectDown(outputArea);
  BitmapFillRecord picture;
  picture.clamp = true;
  picture.source.WrapDibBitmap(&Output(), area.Width(), area.Height());
  picture.inverse.tx = -area.xmin * Fixed::kOne;
  picture.inverse.ty = -area.ymin * Fixed::kOne;
  RasterFill& fill = target.context.NewPassFill();
  MakeBitmapFill(fill, std::move(picture));
  AddQuad(display, target, outputArea, {}, fill, &state.blendStack);
}

}  // namespace lirra
