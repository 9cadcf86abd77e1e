#include <algorithm>

#include "foundation/numbers/int_conversion.h"
#include "foundation/text/c_str.h"
#include "player/display/display.h"
#include "player/movie/movie.h"
#include "player/player.h"
#include "stream/settings/settings_manager.h"

namespace lirra {
namespace {

struct NamedQuality {
  std::string_view name;
  QualityLevel level;
  bool automatic;
  bool best;
};

constexpr NamedQuality kNamedQualities[] = {
    {"LOW", QualityLevel::Low, false, false},          {"MEDIUM", QualityLevel::Medium, false, false},
    {"HIGH", QualityLevel::High, false, false},        {"AUTOLOW", QualityLevel::Low, true, false},
    {"AUTOMEDIUM", QualityLevel::Medium, true, false}, {"AUTOHIGH", QualityLevel::High, true, false},
    {"BEST", QualityLevel::High, false, true},
};

BitmapSwitches ChooseBitmapSwitches(const Player& player) {
  const ViewState& view = player.view;
  if (player.CurrentContentVersion() >= 8) return {view.quality == QualityLevel::Low, view.best};
  // Older content smooths bitmaps only in a still picture, or when told to spare no effort.
  return {player.rootMovie->frameCount > 1 && !view.best, false};
}

Rect ShiftedInside(Rect rect, const Rect& frame) {
  if (rect.xmin < frame.xmin) rect.Offset(frame.xmin - rect.xmin, 0);
  if (rect.xmax > frame.xmax) rect.Offset(frame.xmax - rect.xmax, 0);
  if (rect.ymin < frame.ymin) rect.Offset(0, frame.ymin - rect.ymin);
  if (rect.ymax > frame.ymax) rect.Offset(0, frame.ymax - rect.ymax);
  return rect;
}

}  // namespace

void Player::UpdateViewTransform(ViewRefresh refresh) {
  CheckStageResize();
  display->bitmapSwitches = ChooseBitmapSwitches(*this);
  const bool zoomed = !view.zoomRect.IsEmpty() && view.scaleMode != ScaleMode::NoScale;
  display->SetViewTransform(zoomed ? view.zoomRect : rootMovie->frameRect, GetClientRect(), view.quality,
                            view.scaleMode, view.alignment);
  if (refresh == ViewRefresh::Repaint) RepaintDirtyRects();
  if (refresh == ViewRefresh::Invalidate) InvalidateDirtyRects();
  settingsManager->LayoutPanel();
}

void Player::CheckStageResize() {
  const bool followsWindow = view.scaleMode == ScaleMode::NoScale;
  const Rect stage = followsWindow ? GetClientRect() : rootMovie->frameRect;
  const double unit = followsWindow ? view.pixelRatio : kTwipsPerPixel;
  const Point size{TruncateToInt32(stage.Width() / unit), TruncateToInt32(stage.Height() / unit)};
  const bool unchanged = size == Point{view.stageWidth, view.stageHeight} && size != Point{};
  view.stageWidth = size.x;
  view.stageHeight = size.y;
  if (!shuttingDown) RefreshFocusRect(*display->root);
  if (followsWindow && !unchanged && !resetting) SendSystemEvent("Stage", "onResize");
}

void Player::SetQuality(QualityLevel quality) {
  view.quality = quality;
  view.automaticQuality = false;
  UpdateViewTransform();
}

void Player::SetQualityByName(std::string_view name) {
  for (const NamedQuality& entry : kNamedQualities) {
    if (!CStr::EqualsNoCase(name, entry.name)) continue;
    view.quality = entry.level;
    view.automaticQuality = entry.automatic;
    view.best = entry.best;
    UpdateViewTransform();
  }
}

void Player::ViewShowAll() {
  if (view.scaleMode == ScaleMode::NoScale) view.scaleMode = ScaleMode::ShowAll;
  view.zoomRect.SetEmpty();
  UpdateViewTransform();
}

void Player::ViewActualSize() {
  view.scaleMode = ScaleMode::NoScale;
  view.zoomRect.SetEmpty();
  UpdateViewTransform();
}

void Player::ZoomToSize(int width, int height, Point center) {
  if (view.scaleMode == ScaleMode::NoScale) view.scaleMode = ScaleMode::ShowAll;
  // Nothing is gained by magnifying beyond one twip to a pixel.
  const Rect window = GetClientRect();
  const Point half{std::max(width, window.Width()) / 2, std::max(height, window.Height()) / 2};
  const Rect& movie = rootMovie->frameRect;
  const Rect zoom =
      Rect::Intersect(ShiftedInside(Rect::FromPoints(center - half, center + half), movie), movie);
  view.zoomRect = zoom == movie ? Rect::Empty() : zoom;
  UpdateViewTransform();
}

void Player::ZoomAtPoint(int32_t factor, std::optional<Point> windowPoint) {
  const Matrix toStage = Matrix::Invert(display->GetDeviceMatrix(), MatrixVersion());
  const Rect visible = Rect::TransformBounds(toStage, GetClientRect());
  const Point middle{(visible.xmin + visible.xmax) / 2, (visible.ymin + visible.ymax) / 2};
  ZoomToSize(Fixed::Mul(visible.Width(), factor), Fixed::Mul(visible.Height(), factor),
             windowPoint ? toStage.TransformPoint(*windowPoint) : middle);
}

void Player::SetShowRedrawRegions(bool show) {
  // The outlines have been drawn into the back buffer.
  if (view.showRedrawRegions && !show) DropBackBuffer();
  view.showRedrawRegions = show;
}

}  // namespace lirra
