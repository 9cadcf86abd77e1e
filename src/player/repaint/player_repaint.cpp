// Brings the back buffer up to date and shows it in the window.

#include "foundation/pixels/dib_bitmap.h"
#include "player/display/display.h"
#include "player/player.h"

namespace lirra {

bool Player::EnsureBackBuffer(bool drawDirty) {
  if (!CanRender()) return false;
  if (!backBuffer) {
    const Rect visible = GetVisibleRect();
    if (visible.IsEmpty()) return true;
    backBuffer = DibBitmap::CreateForDisplay(visible.Width(), visible.Height());
    if (!backBuffer) return false;
    display->SetSurfaceBitmap(backBuffer.get());
    UpdateViewTransform(ViewRefresh::Nothing);
    display->RefreshSurface();
  }
  if (drawDirty) display->DrawDirtyRegions();
  return RenderDone();
}

void Player::RepaintRect(std::optional<Rect> area) {
  if (!EnsureBackBuffer(true) || !backBuffer) {
    return FillBackground(area ? *area : GetClientRect(), display->backgroundColor);
  }
  const Rect shown = Rect::Intersect(area.value_or(backBuffer->Bounds()), backBuffer->Bounds());
  if (shown.Width() > 0 && shown.Height() > 0) BlitToWindow(*backBuffer, shown);
}

void Player::RepaintDirtyRects() {
  for (const Rect& area : display->CollectScreenRects()) RepaintRect(area);
  display->screenRects.Clear();
}

void Player::InvalidateDirtyRects() {
  for (const Rect& area : display->CollectScreenRects()) InvalidateWindow(area);
  display->screenRects.Clear();
}

}  // namespace lirra
