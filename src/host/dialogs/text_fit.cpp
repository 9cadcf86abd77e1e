#include "host/dialogs/text_fit.h"

#include <QFontMetrics>
#include <algorithm>

namespace lirra {
namespace {

constexpr int kFitMargin = 5;
constexpr QLatin1String kEllipsis("...");

// The largest count up to `most` that fits, or 0. A movie may send any length, so it is found by halving.
qsizetype LargestFitting(qsizetype most, const std::function<bool(qsizetype)>& fits) {
  qsizetype least = 0;
  while (least < most) {
    const qsizetype middle = (least + most + 1) / 2;
    if (fits(middle)) {
      least = middle;
    } else {
      most = middle - 1;
    }
  }
  return least;
}

QString FitPath(const TextMeasurer& measurer, const QString& path, int room, qsizetype cut) {
  const qsizetype nameStart = path.lastIndexOf('/');
  const bool keepsName = nameStart >= cut + 2;
  const QString tail = kEllipsis + (keepsName ? path.mid(nameStart) : QString());
  QString head = path.left(LargestFitting((keepsName ? nameStart : path.size()) - cut, [&](qsizetype count) {
    return measurer.widthOf(path.left(count) + tail) <= room;
  }));
  if (keepsName && head.contains('/')) head.truncate(head.lastIndexOf('/') + 1);
  if (!head.isEmpty() && head.back().isHighSurrogate()) head.chop(1);
  return head + tail;
}

QString FitHostName(const TextMeasurer& measurer, const QString& host, int room, qsizetype cut) {
  qsizetype start = host.size() - LargestFitting(host.size() - cut, [&](qsizetype count) {
                      return measurer.widthOf(kEllipsis + host.right(count)) <= room;
                    });
  // Half a label could pass for another domain.
  if (const qsizetype dot = host.indexOf('.', start - 1); dot >= 0) start = dot + 1;
  if (start < host.size() && host[start].isLowSurrogate()) ++start;
  return kEllipsis + host.mid(start);
}

}  // namespace

TextMeasurer TextMeasurer::For(const QFontMetrics& metrics) {
  return {metrics.averageCharWidth(),
          [metrics](const QString& text) { return metrics.horizontalAdvance(text); }};
}

QString FitWithEllipsis(const TextMeasurer& measurer, const QString& text, int width, FitMode mode) {
  const int room = width - kFitMargin;
  const qsizetype excess = qsizetype{measurer.widthOf(text)} - room;
  if (excess <= 0 || text.isEmpty()) return text;
  // A fifth more than the estimate, and room for the dots.
  const qsizetype estimate = excess / std::max(measurer.averageCharacterWidth, 1);
  const qsizetype cut = kEllipsis.size() + estimate * 6 / 5;
  // For a very long text that would leave nothing, so measuring alone decides.
  const qsizetype safeCut = cut < text.size() ? cut : 1;
  return mode == FitMode::Path ? FitPath(measurer, text, room, safeCut)
                               : FitHostName(measurer, text, room, safeCut);
}

}  // namespace lirra
