#include <algorithm>
#include <cmath>
#include <memory>

#include "bitmap/cached_surface.h"
#include "foundation/pixels/dib_bitmap.h"
#include "player/display/display.h"
#include "player/player.h"
#include "render/display_object.h"
#include "render/raster/fill_records.h"
#include "render/raster/raster_context.h"
#include "render/raster/raster_fill.h"
#include "render/render_nodes.h"
#include "render/render_state.h"
#include "text/advanced_text_run.h"
#include "text/bitmap_dc_scope.h"
#include "text/drawing/field_painter.h"
#include "text/text_field.h"
#include "text/text_render.h"

namespace lirra {
namespace {

// The nearest scroll rectangle around the object, in the object's twips.
Rect ScrolledIntoView(const DisplayObject& object) {
  Matrix toAncestor = object.matrix;
  for (const DisplayObject* link = object.Parent(); link; link = link->Parent()) {
    if (link->HasBitmapCache() && link->Ext().cachedSurface->requested.scrolls) {
      return Rect::TransformBounds(Matrix::Invert(toAncestor, object.GetPlayer().MatrixVersion()),
                                   link->Ext().cachedSurface->requested.scrollRect);
    }
    toAncestor = Matrix::Concat(toAncestor, link->matrix);
  }
  return Rect::Huge();
}

void AddBitmapToPass(DibBitmap& bitmap, const Rect& area, const Display& display, const DrawTarget& target,
                     RenderState& state) {
  RasterFill& fill = target.context.NewPassFill();
  fill.SetKind(FillKind::Bitmap);
  BitmapFillRecord& record = fill.Bitmap();
  record.clamp = true;
  record.allowSmoothing = false;
  record.source.WrapDibBitmap(&bitmap, bitmap.Width(), bitmap.Height());
  record.source.SetHasAlpha(true);
  record.inverse =
      Matrix::FromFixed(Fixed::kOne, 0, 0, Fixed::kOne, -area.xmin * Fixed::kOne, -area.ymin * Fixed::kOne);
  record.colorTransform = state.colorTransform;
  fill.Prepare();
  RenderNodes outline(display, target.context);
  outline.AddRectEdges(target.context.ScaleRectUp(area), Matrix(), fill);
  target.context.AddEdges(outline.edges, fill, target.clip, &state.blendStack);
}

}  // namespace

void TextField::SetRenderState(const RenderState& state) {
  deviceText_.colorTransform = state.colorTransform;
}

void TextField::ReleaseDrawCaches() {
  deviceText_.ReleaseNodes();
  PrepareAdvancedRun();
}

DrawnNodes TextField::TakeDrawCaches() {
  DrawnNodes nodes = deviceText_.TakeNodes();
  PrepareAdvancedRun();
  return nodes;
}

bool TextField::CanUseAdvancedRun() {
  constexpr double kMaxLineHeight = 5120;  // In twips of the device.
  if (!options.embeddedFonts || !object_ || object_->IsRemoved() || version_ < 8 ||
      !TextRender::IsAdvanced(*object_))
    return false;
  const Matrix& toDevice = layout_.ToDevice();
  if (object_->IsPartOfMask() || toDevice.HasSkew()) return false;
  const double scale =
      std::hypot(toDevice.GetC(), toDevice.GetD()) * kTwipsPerPixel / object_->TargetRasterContext().Factor();
  return layout_.TallestLine(scroll_.line) * scale <= kMaxLineHeight;
}

void TextField::PrepareAdvancedRun() {
  if (drawing_) return;
  advancedRun_ =
      CanUseAdvancedRun() ? std::make_unique<AdvancedTextRun>(*object_, this, layout_.ToDevice()) : nullptr;
}

// Fitted glyphs are placed from the left edge, which must then stand still.
AdvancedTextRun* TextField::AdvancedRunFor(TextAlign align) const {
  const bool growsLeftward = autoSize_ == AutoSize::Center || autoSize_ == AutoSize::Right;
  return align == TextAlign::Left && !growsLeftward ? advancedRun_.get() : nullptr;
}

void TextField::DrawText(BitmapDcScope* target, const Rect* clip) {
  if (!object_) return;
  UpdateTransform();
  if (options.embeddedFonts || (target && layout_.ToDevice().IsPositiveScaleOnly()))
    Paint(target, clip, std::nullopt);
}

void TextField::Paint(BitmapDcScope* target, const Rect* clip, std::optional<Point> bitmapOrigin) {
  FieldPainter::Settings settings{.origin = bitmapOrigin.value_or(Point())};
  settings.showsCaret = player_.focus.textFocus.Is(object_) && options.selectable &&
                        player_.focus.caretVisible && player_.HasFocus();
  if (options.embeddedFonts) {
    if (layout_.ToDevice().IsDiagonal()) settings.visible = ScrolledIntoView(*object_);
  } else if (!clip && !bitmapOrigin && !object_->GetDisplay().vectorOutput) {
    settings.visible = target->clip;
  }

  const DeviceText::Scope scope(deviceText_, target);
  drawing_ = true;
  if (advancedRun_ && object_->renderNodes) advancedRun_->Setup(*object_->renderNodes);
  if (clip && !options.embeddedFonts) deviceText_.ClipRect(*clip);
  SetScrollLine(scroll_.line);
  FieldPainter painter(*this, settings);
  painter.PaintBox();
  painter.ClipToText();
  const std::optional<Point> point = painter.PaintLines();
  if (point && player_.focus.textFocus.Is(object_)) PlaceImeCompositionWindow(*point);
  drawing_ = false;
}

void TextField::PlaceImeCompositionWindow(Point point) {
  const FontMetrics font = layout_.MetricsOf(newFormat);
  Rect caret{point.x, point.x, point.y, point.y + font.ascent + font.descent};
  const RasterContext& context = object_->TargetRasterContext();
  if (options.embeddedFonts) caret = context.ScaleRectDown(Rect::TransformBounds(layout_.ToDevice(), caret));
  const Point cacheOffset = object_->SubtractCacheOffsets({0, 0});
  player_.ImeSetCompositionWindow(Point{caret.xmin, caret.ymin} - cacheOffset, caret.Height());
}

void TextField::DrawToDeviceBitmap(const DrawTarget& target, RenderState& state) {
  if (!object_) return;
  UpdateTransform();
  if (!layout_.ToDevice().IsPositiveScaleOnly()) return;
  Rect area = layout_.Bounds();
  if (options.border || options.background) {
    // The border's right and bottom lines lie on the pixels beyond the box.
    area = Rect::TransformBounds(layout_.ToDevice(), fieldBounds_);
    area = {area.xmin, area.xmax + 1, area.ymin, area.ymax + 1};
  }
  area = Rect::Intersect(area, target.context.PixelClip());
  if (area.Width() <= 0 || area.Height() <= 0) return;

  if (deviceBitmap_ && deviceBitmap_->Width() == area.Width() && deviceBitmap_->Height() == area.Height()) {
    std::fill_n(deviceBitmap_->Pixels(), deviceBitmap_->ByteSize(), 0);
  } else {
    deviceBitmap_ = DibBitmap::Create(area.Width(), area.Height(), PixelFormat::Argb32);
    if (!deviceBitmap_) return;
  }
  // The fill transforms the colors.
  deviceText_.colorTransform = {};
  BitmapDcScope scope(*deviceBitmap_, nullptr);
  Paint(&scope, nullptr, Point{area.xmin, area.ymin});
  AddBitmapToPass(*deviceBitmap_, area, object_->GetDisplay(), target, state);
}

}  // namespace lirra
