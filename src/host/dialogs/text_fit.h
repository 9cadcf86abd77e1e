// Shortens a path or a host name with "..." so that the part by which the user judges it stays: the file's
// name, or the end of the domain. Where it can, it cuts at a separator.
#pragma once

#include <QString>
#include <functional>

class QFontMetrics;

namespace lirra {

// In pixels.
struct TextMeasurer {
  static TextMeasurer For(const QFontMetrics& metrics);

  int averageCharacterWidth = 1;
  std::function<int(const QString&)> widthOf;
};

enum class FitMode { Path, HostName };

QString FitWithEllipsis(const TextMeasurer& measurer, const QString& text, int width, FitMode mode);

}  // namespace lirra
