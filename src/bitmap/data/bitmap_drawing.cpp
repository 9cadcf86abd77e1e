// Drawing into a script's bitmap with the rasterizer, at the quality of the stage.

#include <optional>
#include <utility>

#include "bitmap/data/bitmap_data.h"
#include "bitmap/data/detached_object.h"
#include "net/security/security_context.h"
#include "player/display/display.h"
#include "player/movie/character_record.h"
#include "player/movie/timeline.h"
#include "player/player.h"
#include "render/raster/fill_records.h"
#include "render/render_nodes.h"
#include "render/render_surface.h"
#include "render/shapes/fill_mapping.h"
#include "render/traversal/subtree_pass.h"
#include "text/bitmap_dc_scope.h"
#include "video/video_origin.h"

namespace lirra {
namespace {

// One pass over a bitmap that already holds a picture.
class Canvas : public RenderSurface {
 public:
  Canvas(Display& owner, DibBitmap& target, const Rect& clip) : RenderSurface(owner) {
    frozen = true;
    raster.smoothBitmaps = owner.raster->smoothBitmaps;
    raster.bestQuality = owner.raster->bestQuality;
    raster.targetValid = true;
    raster.alphaTarget = target.Format() == PixelFormat::Argb32;
    raster.Attach(target, &clip, owner.raster->Factor());
  }

  // The pixels that an area of sub-pixels may have changed.
  Rect Touched(Rect area) const {
    area.Outset(kMarginPixels * raster.Factor());
    return Rect::Intersect(raster.ScaleRectDown(area), raster.PixelClip());
  }
};

// Returns the area drawn.
Rect DrawBitmapBuffer(Display& display, DibBitmap& target, const BitmapBuffer& buffer, RenderState state,
                      const Rect& clip, bool smoothing) {
  Canvas canvas(display, target, clip);
  if (!HasArea(canvas.raster.PixelClip())) return Rect::Empty();
  canvas.raster.smoothBitmaps = smoothing;
  BitmapFillRecord picture;
  picture.clamp = true;
  picture.allowSmoothing = smoothing;
  picture.source = buffer;
  picture.colorTransform = state.colorTransform;
  picture.inverse =
      InvertFillMatrix(state.matrix, Matrix::ScaleFloat(kTwipsPerPixel, kTwipsPerPixel), canvas.raster);

  const Rect twips{0, buffer.Width() * kTwipsPerPixel, 0, buffer.Height() * kTwipsPerPixel};
  RenderNodes quad(display, canvas.raster);
  RasterFill& fill = quad.NewFill();
  MakeBitmapFill(fill, std::move(picture));
  quad.AddRectEdges(twips, state.matrix, fill);
  canvas.raster.AddEdges(quad.edges, quad.fills, nullptr, &state.blendStack);
  canvas.raster.Paint();
  return canvas.Touched(Rect::TransformBounds(state.matrix, twips));
}

// Fills the target with the picture, scaled.
void DrawScaled(Display& display, DibBitmap& target, const BitmapBuffer& buffer, double xScale,
                double yScale) {
  const double unit = display.raster->Factor() * kPixelsPerTwip;
  FillRect(target, target.Bounds(), 0);
  DrawBitmapBuffer(display, target, buffer, {Matrix::ScaleFloat(xScale * unit, yScale * unit), {}, {}},
                   target.Bounds(), false);
}

bool MayDrawTree(const SecurityContext& caller, DisplayObject& object) {
  const auto refuses = [&](const SecurityContext* owner) { return owner && !caller.CanAccess(owner, false); };
  if (object.timeline && refuses(object.timeline->Context())) return false;
  if (object.Is(CharacterType::Video) && refuses(StreamContextOf(object))) return false;
  for (DisplayObject* child = object.FirstChild(); child; child = child->NextSibling()) {
    if (!MayDrawTree(caller, *child)) return false;
  }
  // Its outline would show.
  const DisplayObject* mask = object.flags.isMask ? nullptr : object.Ext().maskLink;
  return !mask || !mask->timeline || !refuses(mask->timeline->Context());
}

}  // namespace

std::shared_ptr<BitmapData> BitmapData::FromLibraryBitmap(Display& display, CharacterRecord& character) {
  auto* symbol = character.As<BitmapCharacter>();
  if (!symbol) return nullptr;
  const bool wasDecoded = symbol->pixels.HasPixels();
  const BitmapBuffer* image = character.DecodeBitmap();
  if (!image || !image->HasPixels()) return nullptr;

  const bool transparent = image->HasAlpha();
  auto pixels = DibBitmap::Create(image->Width(), image->Height(),
                                  transparent ? PixelFormat::Argb32 : PixelFormat::Rgb32);
  for (int y = 0; pixels && y < pixels->Height(); ++y) {
    Pixel* row = pixels->Row32(y);
    for (int x = 0; x < pixels->Width(); ++x)
      row[x] = image->SampleNearestClamped(x, y) | (transparent ? 0 : kOpaqueAlpha);
  }
  if (!wasDecoded) symbol->pixels.Free();
  return Adopt(display, std::move(pixels));
}

const DibBitmap* BitmapData::ScaledMapPixels(int32_t width, int32_t height) {
  if (!IsValid()) return nullptr;
  if (!scaledCopy_ || scaledCopy_->Bounds() != Rect{0, width, 0, height}) {
    scaledCopy_ = DibBitmap::Create(width, height, pixels_->Format());
    scaledCopyValid_ = false;
  }
  if (scaledCopy_ && !std::exchange(scaledCopyValid_, true)) {
    DrawScaled(display_, *scaledCopy_, AsBuffer(), (width + 1.0) / pixels_->Width(),
               (height + 1.0) / pixels_->Height());
  }
  return scaledCopy_.get();
}

void BitmapData::DrawBitmap(const BitmapData& source, const RenderState& state, const Rect& clip,
                            bool smoothing) {
  MarkDirty(DrawBitmapBuffer(display_, *pixels_, source.AsBuffer(), state, clip, smoothing));
}

bool BitmapData::DrawObject(DisplayObject& object, const RenderState& state, const Rect& clip) {
  const SecurityContext* caller = display_.player.currentContext;
  if (caller && !MayDrawTree(*caller, object)) return false;
  Canvas canvas(display_, *pixels_, clip);
  if (!HasArea(canvas.raster.PixelClip())) return true;

  Rect drawn;
  {
    const SubtreePass pass(object);
    const DetachedObject detached(object, canvas, state);
    drawn = object.treeBounds;
    std::optional<BitmapDcScope> deviceText;
    if (display_.UsesDeviceFonts()) deviceText.emplace(*pixels_, &canvas.raster.PixelClip());
    object.Render({canvas.raster, nullptr, deviceText ? &*deviceText : nullptr}, state);
    canvas.raster.Paint();
  }
  MarkDirty(canvas.Touched(drawn));
  return true;
}

}  // namespace lirra
