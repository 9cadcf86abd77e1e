#include "render/shapes/drawing_shape.h"

#include <algorithm>
#include <utility>

#include "bitmap/bitmap_fill_ref.h"
#include "bitmap/cached_surface.h"
#include "render/display_object.h"

namespace lirra {

DrawingShape::DrawingShape(DisplayObject& owner) : owner_(owner) { InvalidateOwner(); }

DrawingShape::~DrawingShape() = default;

std::unique_ptr<DrawingShape> DrawingShape::Clone(DisplayObject& owner) const {
  auto copy = std::make_unique<DrawingShape>(owner);
  if (!copy->gradients_.Assign(gradients_.Span()) || !copy->commands_.Assign(commands_.Span())) return copy;
  for (const BitmapPaint& paint : bitmaps_) {
    copy->bitmaps_.push_back({std::make_unique<BitmapFillRef>(paint.source->bitmap, &owner), paint.matrix, paint.clamp, paint.smooth});
  }
  copy->extent_ = extent_;
  return copy;
}

Rgba8 DrawingShape::ColorOf(uint32_t rgb, float alpha) {
  const double percent = alpha > 0 ? std::min(alpha, 100.0f) : 0;
  Rgba8 color = Rgba8::FromPixel(rgb);
  color.alpha = static_cast<uint8_t>(TruncateToInt32(percent * 255) / 100);
  return color;
}

void DrawingShape::Clear() {
  InvalidateOwner();
  commands_ = {};
  gradients_ = {};
  bitmaps_.clear();
  extent_ = {};
}

void DrawingShape::MoveTo(Point to) {
  if (Append(Draw::MoveTo{to})) extent_.pen = to;
}

void DrawingShape::LineTo(Point to) {
  if (Append(Draw::LineTo{to})) Cover(Curve::MakeLine(extent_.pen, to));
}

void DrawingShape::CurveTo(Point control, Point to) {
  if (Append(Draw::CurveTo{control, to})) Cover(Curve::Make(extent_.pen, control, to));
}

void DrawingShape::BeginGradientFill(const GradientRecord& gradient) {
  if (gradients_.Push(gradient)) Append(Draw::GradientFill{static_cast<uint32_t>(gradients_.size() - 1)});
}

void DrawingShape::BeginBitmapFill(std::shared_ptr<BitmapData> bitmap, const Matrix& matrix, bool clamp, bool smooth) {
  if (!Append(Draw::BitmapFill{static_cast<uint32_t>(bitmaps_.size())})) return;
  bitmaps_.push_back({std::make_unique<BitmapFillRef>(std::move(bitmap), &owner_), matrix, clamp, smooth});
}

void DrawingShape::SetLineStyle(int thickness, Rgba8 color, LineStyleFlags flags, int miterLimit) {
  constexpr int kMaxThickness = 255;
  constexpr int kOne = 1 << 8;
  const int width = std::clamp(thickness, 0, kMaxThickness) * kTwipsPerPixel;
  const int miter = flags.join == LineJoin::Miter ? std::clamp<int>(miterLimit, kOne, UINT16_MAX) : 0;
  if (!Append(Draw::Line{color, static_cast<uint16_t>(width), static_cast<uint16_t>(miter), flags})) return;

  extent_.lineReach = owner_.ContentVersion() < 8 ? width : std::max((width + 1) / 2, width * (miter + kOne) / (2 * kOne));
  extent_.hasMiters |= miter != 0;
  extent_.strokeScaling.nonScaling |= flags.noHorizontalScale || flags.noVerticalScale;
  extent_.strokeScaling.scaling |= !flags.noHorizontalScale || !flags.noVerticalScale;
}

void DrawingShape::SetLineGradient(const GradientRecord& gradient) {
  if (gradients_.Push(gradient)) Append(Draw::LineGradient{static_cast<uint32_t>(gradients_.size() - 1)});
}

// For the bounds it counts as a line of one pixel.
void DrawingShape::EndLine() {
  SetLineStyle(1, {});
  Append(Draw::NoLine{});
}

Rect DrawingShape::LocalBounds(bool withStrokes) const {
  if (!withStrokes && owner_.ContentVersion() >= 8) return extent_.edgeBounds;
  if (!extent_.hasMiters) return extent_.strokeBounds;
  if (!measuredBounds_) measuredBounds_ = ComputeBounds();
  return measuredBounds_->IsEmpty() ? extent_.strokeBounds : *measuredBounds_;
}

bool DrawingShape::Append(const DrawCommand& command) {
  if (!commands_.Push(command)) return false;
  InvalidateOwner();
  return true;
}

void DrawingShape::Cover(const Curve& segment) {
  Rect bounds = owner_.ContentVersion() < 8 ? segment.AnchorBounds() : segment.Bounds();
  extent_.edgeBounds = Rect::Union(extent_.edgeBounds, bounds);
  bounds.Outset(extent_.lineReach);
  extent_.strokeBounds = Rect::Union(extent_.strokeBounds, bounds);
  extent_.pen = segment.anchor1;
}

void DrawingShape::InvalidateOwner() {
  measuredBounds_.reset();
  owner_.Invalidate();
  owner_.FreeRenderNodes();
  if (CachedSurface* cache = owner_.Ext().cachedSurface.get()) cache->rebuildRequested = true;
}

}  // namespace lirra
