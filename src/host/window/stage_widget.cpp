#include "host/window/stage_widget.h"

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QThread>
#include <algorithm>
#include <cmath>

#include "foundation/pixels/dib_bitmap.h"
#include "host/desktop_player.h"
#include "host/menus/menus.h"
#include "host/qt_types.h"

namespace lirra {
namespace {

// So many rows stay in the processor's cache between being copied and being drawn.
constexpr int kRowsPerBand = 32;

QRect ScaledOutward(const QRect& rect, double factor) {
  return QTransform::fromScale(factor, factor).mapRect(QRectF(rect)).toAlignedRect();
}

// Makes one unit of the painter one pixel of the screen, with the origin on a whole pixel.
void UseScreenPixels(QPainter& painter) {
  const QTransform toScreen = painter.deviceTransform();
  painter.setWorldTransform(QTransform::fromTranslate(std::round(toScreen.dx()), std::round(toScreen.dy())) *
                            toScreen.inverted());
}

// The rasterizer leaves the fourth byte undefined, where the toolkit relies on its being opaque.
void CopyOpaque(const uint32_t* __restrict from, uint32_t* __restrict to, int count) {
  constexpr uint32_t kOpaque = 0xFF000000;
  constexpr int kBlock = 8;  // A fixed count, which the compiler turns into vector instructions.
  int i = 0;
  for (; i + kBlock <= count; i += kBlock) {
    for (int j = 0; j < kBlock; ++j) to[i + j] = from[i + j] | kOpaque;
  }
  for (; i < count; ++i) to[i] = from[i] | kOpaque;
}

Qt::CursorShape CursorShapeOf(CursorKind kind) {
  switch (kind) {
    case CursorKind::Blank: return Qt::BlankCursor;
    case CursorKind::Hand: return Qt::PointingHandCursor;
    case CursorKind::PanHand: return Qt::OpenHandCursor;
    case CursorKind::IBeam: return Qt::IBeamCursor;
    case CursorKind::Arrow: break;
  }
  return Qt::ArrowCursor;
}

}  // namespace

StageWidget::StageWidget(DesktopPlayer& player, Menus& menus, QWidget* parent)
    : QWidget(parent),
      player_(player),
      menus_(menus),
      keyboard_(player),
      inputMethod_(player, keyboard_, *this) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
  setFocusPolicy(Qt::ClickFocus);
}

// ---- Geometry ----

void StageWidget::Place(const QRect& geometry) {
  setGeometry(geometry);
  FollowPixelSize();
}

void StageWidget::FollowPixelSize() {
  const QSize pixels = ScaledOutward(rect(), devicePixelRatio()).size();
  if (pixelSize_.exchange(pixels) == pixels) return;
  player_.view.pixelRatio = devicePixelRatio();
  player_.DropBackBuffer();
}

Rect StageWidget::PixelBounds() const { return FromQt(QRect({}, pixelSize_)); }

Point StageWidget::ToPixels(QPointF position) const {
  const QPoint pixel = (position * devicePixelRatio()).toPoint();
  return {pixel.x(), pixel.y()};
}

QRect StageWidget::ToWidget(const Rect& pixels) const {
  return ScaledOutward(ToQt(pixels), 1 / devicePixelRatio());
}

Point StageWidget::NearestPointToCursor() const {
  const Point point = ToPixels(mapFromGlobal(QCursor::pos()));
  const Rect bounds = PixelBounds();
  return {std::clamp(point.x, 0, bounds.xmax), std::clamp(point.y, 0, bounds.ymax)};
}

// ---- Painting ----

void StageWidget::Invalidate(const Rect& area) { update(ToWidget(Rect::Intersect(area, PixelBounds()))); }

void StageWidget::paintEvent(QPaintEvent* event) {
  // The window may have moved to a screen of another scale.
  FollowPixelSize();
  const FpuControlGuard guard;
  // A new back buffer tells scripts of the stage's new size, and they must not run inside a painter.
  if (!player_.backBuffer) player_.EnsureBackBuffer(false);

  QPainter painter(this);
  UseScreenPixels(painter);
  painter_ = &painter;
  // At a fractional scale the toolkit rounds the area in its own way, by at most a pixel.
  constexpr QMargins kRounding(1, 1, 1, 1);
  for (const QRect& area : event->region())
    player_.RepaintRect(FromQt(ScaledOutward(area, devicePixelRatio()) + kRounding));
  painter_ = nullptr;
  if (!notice_.isEmpty()) DrawNotice(painter);
}

void StageWidget::ShowNotice(const QString& line, const QString& location) {
  if (line == notice_ && location == noticeLocation_) return;
  notice_ = line;
  noticeLocation_ = location;
  update();
}

// On a band of its own, since it may stand over a movie of any colour.
void StageWidget::DrawNotice(QPainter& painter) const {
  const QFontMetrics metrics = fontMetrics();
  const int margin = metrics.averageCharWidth() * 2;
  const QRect band(0, (height() - metrics.height()) / 2 - margin / 2, width(), metrics.height() + margin);
  const QRect area = band.marginsRemoved({margin, 0, margin, 0});
  QString line = notice_;
  const qsizetype at = noticeLocation_.isEmpty() ? -1 : line.indexOf(noticeLocation_);
  if (at >= 0 && metrics.horizontalAdvance(line) > area.width()) {
    const int rest = metrics.horizontalAdvance(QString(line).remove(at, noticeLocation_.size()));
    const int room = std::max(area.width() - rest, area.width() / 5);
    line.replace(at, noticeLocation_.size(), metrics.elidedText(noticeLocation_, Qt::ElideMiddle, room));
  }
  painter.resetTransform();
  painter.fillRect(band, palette().color(QPalette::Active, QPalette::Window));
  painter.setPen(palette().color(QPalette::Active, QPalette::WindowText));
  painter.drawText(area, Qt::AlignCenter | Qt::TextSingleLine,
                   metrics.elidedText(line, Qt::ElideRight, area.width()));
}

QPainter* StageWidget::ActivePainter() const {
  return QThread::currentThread() == thread() ? painter_ : nullptr;
}

bool StageWidget::Blit(const DibBitmap& bitmap, const Rect& area) {
  QPainter* painter = ActivePainter();
  if (!painter) return false;
  QImage band(area.Width(), std::min(area.Height(), kRowsPerBand), QImage::Format_RGB32);
  for (int top = area.ymin; top < area.ymax && !band.isNull(); top += kRowsPerBand) {
    const int rows = std::min(area.ymax - top, kRowsPerBand);
    for (int row = 0; row < rows; ++row) {
      CopyOpaque(bitmap.Row32(top + row) + area.xmin, reinterpret_cast<uint32_t*>(band.scanLine(row)),
                 area.Width());
    }
    painter->drawImage(area.xmin, top, band, 0, 0, area.Width(), rows);
  }
  return true;
}

bool StageWidget::Fill(const Rect& area, uint32_t abgr) {
  QPainter* painter = ActivePainter();
  if (painter) painter->fillRect(ToQt(area), QColor(qBlue(abgr), qGreen(abgr), qRed(abgr)));
  return painter != nullptr;
}

void StageWidget::ShowCursor(CursorKind kind) {
  if (cursor().shape() != CursorShapeOf(kind)) setCursor(CursorShapeOf(kind));
}

// ---- Mouse ----

void StageWidget::mouseMoveEvent(QMouseEvent* event) {
  keyboard_.SetMouseButtons(event->buttons());
  player_.Enter([&] {
    const Point point = ToPixels(event->position());
    // A menu or a dialog has taken the release.
    if (player_.mouse.buttonDown && !event->buttons().testFlag(Qt::LeftButton)) ReleaseMouseButton(point);
    player_.OnMouseMove(point);
    ShowCursor(player_.UpdateCursor());
  });
}

void StageWidget::mousePressEvent(QMouseEvent* event) {
  keyboard_.SetMouseButtons(event->buttons());
  const Point point = ToPixels(event->position());
  player_.Enter([&] {
    if (event->button() == Qt::LeftButton) player_.OnMouseDown(point);
    if (event->button() == Qt::RightButton) menus_.ShowContextMenu(point, event->globalPosition().toPoint());
  });
}

void StageWidget::mouseReleaseEvent(QMouseEvent* event) {
  keyboard_.SetMouseButtons(event->buttons());
  if (event->button() == Qt::LeftButton)
    player_.Enter([&] { ReleaseMouseButton(ToPixels(event->position())); });
}

void StageWidget::ReleaseMouseButton(Point point) {
  player_.PointerLeft(false);
  player_.OnMouseUp(point);
}

// It is the tick that looks where the pointer is, since a press holds on to it beyond the window.
void StageWidget::leaveEvent(QEvent*) { player_.TickSoon(); }

void StageWidget::wheelEvent(QWheelEvent* event) {
  wheelAngle_ += event->angleDelta().y();
  const int lines = wheelAngle_ / QWheelEvent::DefaultDeltasPerStep * QApplication::wheelScrollLines();
  wheelAngle_ %= QWheelEvent::DefaultDeltasPerStep;
  if (lines != 0) player_.Enter([&] { player_.OnMouseWheel(lines, ToPixels(event->position())); });
}

// ---- Keyboard ----

bool StageWidget::event(QEvent* event) {
  // This comes before every key that could be a shortcut; accepting it makes the key an ordinary one.
  if (event->type() != QEvent::ShortcutOverride) return QWidget::event(event);
  const auto& key = static_cast<const QKeyEvent&>(*event);
  event->setAccepted(KeepsFromShortcuts(key));
  if (key.modifiers().testFlag(Qt::ControlModifier)) menus_.UpdateMenuBar();
  return true;
}

bool StageWidget::KeepsFromShortcuts(const QKeyEvent& key) const {
  if (!key.modifiers().testFlag(Qt::ControlModifier)) return false;
  const bool movesCaret = key.key() == Qt::Key_Left || key.key() == Qt::Key_Right;
  return player_.TrapsAllKeys() || (movesCaret && player_.FocusedField());
}

void StageWidget::focusInEvent(QFocusEvent*) { hasKeyboard_ = true; }

void StageWidget::focusOutEvent(QFocusEvent* event) {
  keyboard_.ForgetHeldKeys();
  // A menu only borrows the keyboard, and its edit commands need the focused field.
  if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::MenuBarFocusReason) return;
  hasKeyboard_ = false;
  inputMethod_.Abandon();
  player_.Enter([this] { player_.ClearFocus(); });
}

void StageWidget::keyPressEvent(QKeyEvent* event) {
  player_.Enter([&] { keyboard_.Press(*event); });
}

void StageWidget::keyReleaseEvent(QKeyEvent* event) {
  player_.Enter([&] { keyboard_.Release(*event); });
}

void StageWidget::inputMethodEvent(QInputMethodEvent* event) {
  player_.Enter([&] { inputMethod_.Compose(event->commitString(), event->preeditString()); });
}

QVariant StageWidget::inputMethodQuery(Qt::InputMethodQuery query) const {
  return query == Qt::ImCursorRectangle ? inputMethod_.Caret() : QWidget::inputMethodQuery(query);
}

}  // namespace lirra
