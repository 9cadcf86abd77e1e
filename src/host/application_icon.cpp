#include "host/application_icon.h"

#include <QIcon>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>

namespace lirra {
namespace {

// A play sign that leaves a trail, on a square of 64 units.
QPixmap DrawIcon(int side) {
  QPixmap pixmap(side, side);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setWindow(0, 0, 64, 64);
  painter.setPen(Qt::NoPen);

  QLinearGradient sky(0, 0, 64, 64);
  sky.setColorAt(0, QColor(0x1FB6A6));
  sky.setColorAt(1, QColor(0x2B4C9B));
  painter.setBrush(sky);
  painter.drawRoundedRect(2, 2, 60, 60, 14, 14);

  for (const auto& [left, alpha] : {std::pair(14, 90), std::pair(25, 255)}) {
    painter.setBrush(QColor(255, 255, 255, alpha));
    painter.drawPolygon(QPolygon({{left, 17}, {left + 26, 32}, {left, 47}}));
  }
  return pixmap;
}

}  // namespace

QIcon ApplicationIcon() {
  QIcon icon;
  for (const int side : {16, 32, 64, 128}) icon.addPixmap(DrawIcon(side));
  return icon;
}

}  // namespace lirra
