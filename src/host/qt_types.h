// Between the player's texts and rectangles and the toolkit's.
#pragma once

#include <QRect>
#include <QString>
#include <string_view>

#include "foundation/geometry/rect.h"

namespace lirra {

inline constexpr const char* kProductName = "Lirra Player Wanderly";

inline QString ToQt(std::string_view utf8) { return QString::fromUtf8(utf8.data(), std::ssize(utf8)); }
inline QRect ToQt(const Rect& rect) {
  return rect.IsEmpty() ? QRect() : QRect(rect.xmin, rect.ymin, rect.Width(), rect.Height());
}
inline Rect FromQt(const QRect& rect) {
  return {rect.x(), rect.x() + rect.width(), rect.y(), rect.y() + rect.height()};
}

}  // namespace lirra
