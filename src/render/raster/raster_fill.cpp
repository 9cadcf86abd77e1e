#include "render/raster/raster_fill.h"

#include <variant>

#include "render/raster/fill_records.h"
#include "render/raster/glyph_run_list.h"
#include "render/raster/paint/bitmap_source.h"
#include "render/raster/paint/gradient_source.h"
#include "render/raster/raster_context.h"

namespace lirra {

struct RasterFill::Payload : Pooled {
  std::variant<BitmapFillRecord, GradientRecord, GlyphRunList> record;
};

RasterFill::RasterFill(RasterContext* context) : context(context) {}

RasterFill::~RasterFill() = default;

void RasterFill::SetKind(FillKind kind) {
  if (kind == kind_) return;
  kind_ = kind;
  source_.reset();
  bounds_.reset();
  payload_ = kind == FillKind::Solid || kind == FillKind::Clip ? nullptr : std::make_unique<Payload>();
  if (kind == FillKind::Gradient) payload_->record = GradientRecord{};
  if (IsGlyphRun()) payload_->record = GlyphRunList{};
}

void RasterFill::SetColor(Rgba8 straight) {
  color = Premultiply(straight.red, straight.green, straight.blue, straight.alpha);
  translucent = straight.alpha != 255;
}

void RasterFill::CopyPaintFrom(const RasterFill& other) {
  ReleaseCaches();
  SetKind(other.kind_);
  color = other.color;
  translucent = other.translucent;
  if (kind_ == FillKind::Bitmap || kind_ == FillKind::Gradient) payload_->record = other.payload_->record;
}

BitmapFillRecord& RasterFill::Bitmap() { return std::get<BitmapFillRecord>(payload_->record); }
GradientRecord& RasterFill::Gradient() { return std::get<GradientRecord>(payload_->record); }
GlyphRunList& RasterFill::GlyphRuns() { return std::get<GlyphRunList>(payload_->record); }

FillBounds& RasterFill::Bounds() {
  if (!bounds_) bounds_ = std::make_unique<FillBounds>();
  return *bounds_;
}

void RasterFill::Prepare() {
  if (source_ || !context || !context->HasTarget()) return;
  if (kind_ == FillKind::Gradient) {
    const GradientRecord& gradient = Gradient();
    source_ = MakeGradientSource(gradient, context->AcquireRamp(gradient.stops, gradient.interpolation));
  } else if (kind_ == FillKind::Bitmap && Bitmap().source.CanBeSampled()) {
    source_ = std::make_unique<BitmapSource>(Bitmap(), BitmapSource::Settings{
                                                           .version = context->ContentVersion(),
                                                           .smooth = context->smoothBitmaps,
                                                           .bestQuality = context->bestQuality,
                                                           .translucent = translucent,
                                                       });
  } else if (kind_ == FillKind::Bitmap) {
    SetKind(FillKind::Solid);
  }
}

void RasterFill::ReleaseCaches() {
  source_.reset();
  pass.blendStack.reset();
}

}  // namespace lirra
