// The area in which the movie plays: it shows the back buffer and passes input on to the player.
//
// The player's window pixels are the screen's own. On a scaled display the toolkit's units are larger, and
// this class alone converts between the two, so that the picture is never resampled.
#pragma once

#include <QWidget>
#include <atomic>
#include <cstdint>

#include "foundation/geometry/point.h"
#include "foundation/geometry/rect.h"
#include "host/window/input_method.h"
#include "host/window/keyboard.h"
#include "player/host_types.h"

namespace lirra {

class DesktopPlayer;
class DibBitmap;
class Menus;

class StageWidget final : public QWidget {
 public:
  StageWidget(DesktopPlayer& player, Menus& menus, QWidget* parent);

  void Place(const QRect& geometry);
  void Invalidate(const Rect& area);
  void ShowCursor(CursorKind kind);
  Point NearestPointToCursor() const;
  QRect ToWidget(const Rect& pixels) const;
  // A line over the movie, such as why there is none; empty for none. Where the line is too long, the part
  // that names a location is shortened first.
  void ShowNotice(const QString& line, const QString& location = {});

  // The rest serves any thread. These two draw only within the widget's paint event, and are false otherwise.
  bool Blit(const DibBitmap& bitmap, const Rect& area);
  bool Fill(const Rect& area, uint32_t abgr);
  Rect PixelBounds() const;
  bool HasKeyboard() const { return hasKeyboard_; }
  const Keyboard& Keys() const { return keyboard_; }
  InputMethod& GetInputMethod() { return inputMethod_; }

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  // Tab belongs to the movie.
  bool focusNextPrevChild(bool) override { return false; }
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

 private:
  Point ToPixels(QPointF position) const;
  void FollowPixelSize();
  QPainter* ActivePainter() const;
  void DrawNotice(QPainter& painter) const;
  bool KeepsFromShortcuts(const QKeyEvent& key) const;
  void ReleaseMouseButton(Point point);

  DesktopPlayer& player_;
  Menus& menus_;
  Keyboard keyboard_;
  InputMethod inputMethod_;
  QPainter* painter_ = nullptr;  // Within the paint event.
  QString notice_;
  QString noticeLocation_;
  std::atomic<QSize> pixelSize_;
  std::atomic<bool> hasKeyboard_ = false;
  int wheelAngle_ = 0;  // What has not yet added up to a notch.
};

}  // namespace lirra
