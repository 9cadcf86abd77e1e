#include "render/display_object.h"

#include <cmath>
#include <utility>

#include "bitmap/cached_surface.h"
#include "foundation/geometry/fixed_trig.h"
#include "player/display/display.h"
#include "player/movie/character_record.h"
#include "player/movie/movie.h"
#include "player/player.h"
#include "render/raster/bitmap_buffer.h"
#include "render/render_nodes.h"
#include "render/shapes/drawing_shape.h"
#include "render/text_selection.h"
#include "render/weak_display_object.h"
#include "text/text_field.h"
#include "text/text_render_settings.h"
#include "video/video_source.h"

namespace lirra {

const DisplayObjectExt DisplayObjectExt::kDefault;

DisplayObjectExt::DisplayObjectExt() = default;
DisplayObjectExt::~DisplayObjectExt() = default;

WeakDisplayObject::WeakDisplayObject(DisplayObject* object) {
  if (!object || object->IsRemoved()) return;
  if (!object->weakCell_) object->weakCell_ = std::make_shared<DisplayObject*>(object);
  cell_ = object->weakCell_;
}

DisplayObject::DisplayObject(Display& display) : display_(display) {}

DisplayObject::~DisplayObject() {
  if (weakCell_) *weakCell_ = nullptr;
  DropExt();
}

Player& DisplayObject::GetPlayer() const { return display_.player; }

bool DisplayObject::Is(CharacterType type) const { return character && character->type == type; }

bool DisplayObject::IsSprite() const { return character && character->IsSpriteType(); }

Timeline* DisplayObject::OwnTimeline() const {
  return timeline && timeline->displayObject == this ? timeline.Get() : nullptr;
}

int DisplayObject::ContentVersion() const {
  constexpr int kNewestVersion = 8;
  return timeline && timeline->movie ? timeline->movie->ContentVersion() : kNewestVersion;
}

DisplayObjectExt& DisplayObject::OwnExt() {
  if (ext_ == &DisplayObjectExt::kDefault) ext_ = new DisplayObjectExt;
  return const_cast<DisplayObjectExt&>(*ext_);
}

void DisplayObject::DropExt() {
  if (ext_->videoSource) ext_->videoSource->ForgetViewer(*this);
  const DisplayObjectExt* own = std::exchange(ext_, &DisplayObjectExt::kDefault);
  if (own != ext_) delete own;
}

// Move tags repeat their values every frame, and a repeated default must not cost a record.
template <typename Field>
void DisplayObject::SetExtField(Field DisplayObjectExt::*field, Field value) {
  if (ext_->*field != value) OwnExt().*field = std::move(value);
}

void DisplayObject::SetEditText(TextField* field) { editText_ = field; }
void DisplayObject::SetMask(DisplayObject* link) { SetExtField(&DisplayObjectExt::maskLink, link); }
void DisplayObject::SetImageBuffer(std::unique_ptr<BitmapBuffer> image) {
  SetExtField(&DisplayObjectExt::image, std::move(image));
}
void DisplayObject::SetDropTarget(std::optional<std::string> path) {
  SetExtField(&DisplayObjectExt::dropTarget, std::move(path));
}
void DisplayObject::SetTextSelection(std::unique_ptr<TextSelection> selection) {
  SetExtField(&DisplayObjectExt::textSelection, std::move(selection));
}
void DisplayObject::SetCachedSurface(std::unique_ptr<CachedSurface> cachedSurface) {
  SetExtField(&DisplayObjectExt::cachedSurface, std::move(cachedSurface));
}
void DisplayObject::SetDrawingShape(std::unique_ptr<DrawingShape> shape) {
  SetExtField(&DisplayObjectExt::drawingShape, std::move(shape));
}
void DisplayObject::SetVideoDecoder(std::shared_ptr<VideoDecoder> decoder) {
  SetExtField(&DisplayObjectExt::videoDecoder, std::move(decoder));
}
void DisplayObject::SetTabIndex(int index) { SetExtField(&DisplayObjectExt::tabIndex, index); }
void DisplayObject::SetColorTransform(const ColorTransform& transform) {
  SetExtField(&DisplayObjectExt::colorTransform, transform);
}
void DisplayObject::SetScale9Grid(const Rect& grid) { SetExtField(&DisplayObjectExt::scale9Grid, grid); }
void DisplayObject::SetVideoFrame(uint16_t frame) { SetExtField(&DisplayObjectExt::videoFrame, frame); }
void DisplayObject::SetClipDepth(uint16_t clipDepth) { SetExtField(&DisplayObjectExt::clipDepth, clipDepth); }
void DisplayObject::SetBlendMode(BlendMode mode) { SetExtField(&DisplayObjectExt::blendMode, mode); }
void DisplayObject::SetFocusRect(FocusRectSetting setting) {
  SetExtField(&DisplayObjectExt::focusRect, setting);
}
void DisplayObject::SetMorphRatio(uint16_t ratio) { SetExtField(&DisplayObjectExt::ratio, ratio); }

CachedSurface& DisplayObject::EnsureCachedSurface() {
  if (!Ext().cachedSurface) SetCachedSurface(std::make_unique<CachedSurface>(display_));
  display_.cachedSurfacesPresent = true;
  return *Ext().cachedSurface;
}

TextRenderSettings& DisplayObject::GetTextRenderSettings() {
  if (!Ext().textRenderSettings || !Ext().textRenderSettings->IsFor(*this)) {
    OwnExt().textRenderSettings = std::make_unique<TextRenderSettings>(*this);
  }
  return *Ext().textRenderSettings;
}

TextField* DisplayObject::NewTextField() { return GetPlayer().gc.New<TextField>(*this); }

RasterContext& DisplayObject::TargetRasterContext() const {
  if (CachedSurface* cache = EnabledCache()) return cache->raster;
  return !surface || surface == display_.surface.get() ? *display_.raster : surface->raster;
}

void DisplayObject::UpdateScaleCache() {
  Point xAxis;
  Point yAxis;
  if (GetPlayer().IsContentVersion8OrLater()) {
    matrix.ToFloat();
    const auto percent = [](double x, double y) { return std::sqrt(x * x + y * y) * 100; };
    const auto fixed = [](double x, double y) {
      return Point{RoundToInt32(x * Fixed::kOne), RoundToInt32(y * Fixed::kOne)};
    };
    scale.xScale = percent(matrix.GetA(), matrix.GetB());
    scale.yScale = percent(matrix.GetC(), matrix.GetD());
    xAxis = fixed(matrix.GetA(), matrix.GetB());
    yAxis = fixed(matrix.GetC(), matrix.GetD());
  } else {
    matrix.ToFixed();
    xAxis = {matrix.a.fixed, matrix.b.fixed};
    yAxis = {matrix.c.fixed, matrix.d.fixed};
    scale.xScale = Fixed::ToDouble(Point::Length(xAxis)) * 100;
    scale.yScale = Fixed::ToDouble(Point::Length(yAxis)) * 100;
  }
  scale.xAxisAngle = FixedTrig::Atan2(xAxis.y, xAxis.x);
  scale.yAxisAngle = FixedTrig::Atan2(-yAxis.x, yAxis.y);
  scale.rotation = Fixed::ToDouble(scale.xAxisAngle);
}

}  // namespace lirra
