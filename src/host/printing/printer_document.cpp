#include "host/printing/printer_document.h"

#include <QImage>
#include <QPainterPath>

#include "foundation/pixels/dib_bitmap.h"
#include "host/qt_types.h"
#include "player/printing/print_path.h"
#include "render/raster/pixel.h"

namespace lirra {
namespace {

// Edges have 16-bit coordinates, which at this resolution cover the largest common paper.
constexpr int kDotsPerInch = 600;

QColor InkOf(Rgba8 color) { return {color.red, color.green, color.blue}; }

QPen RoundPen(int width, const QColor& color) {
  return {color, static_cast<qreal>(width), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin};
}

QPainterPath ToPainterPath(const PrintPath& path) {
  QPainterPath result;
  result.setFillRule(path.nonZero ? Qt::WindingFill : Qt::OddEvenFill);
  const Point* next = path.points.data();
  const auto at = [&next](int i) { return QPointF(next[i].x, next[i].y); };
  for (const PrintPath::Verb verb : path.verbs) {
    switch (verb) {
      case PrintPath::Verb::Move: result.moveTo(at(0)); break;
      case PrintPath::Verb::Line: result.lineTo(at(0)); break;
      case PrintPath::Verb::Cubic: result.cubicTo(at(0), at(1), at(2)); break;
    }
    next += verb == PrintPath::Verb::Cubic ? 3 : 1;
  }
  return result;
}

}  // namespace

PrinterDocument::PrinterDocument() : printer_(QPrinter::HighResolution) {
  printer_.setResolution(kDotsPerInch);
  printer_.setDocName("Lirra");
  printer_.setCreator(kProductName);
}

PageMetrics PrinterDocument::Metrics() const {
  const int resolution = printer_.resolution();
  const QRect printable = printer_.pageLayout().paintRectPixels(resolution);
  const QRect paper = printer_.pageLayout().fullRectPixels(resolution);
  return {{printable.width(), printable.height()}, {paper.width(), paper.height()}, {resolution, resolution}};
}

bool PrinterDocument::StartPage() {
  if (painter_.isActive()) return printer_.newPage();
  if (!painter_.begin(&printer_)) return false;
  painter_.setRenderHint(QPainter::LosslessImageRendering);
  return true;
}

bool PrinterDocument::EndPage() {
  return printer_.printerState() != QPrinter::Error && printer_.printerState() != QPrinter::Aborted;
}

void PrinterDocument::IntersectClip(const Rect& area) { painter_.setClipRect(ToQt(area), Qt::IntersectClip); }

void PrinterDocument::ClipToPath(const PrintPath& path, int strokeWidth) {
  const QPainterPath outline = ToPainterPath(path);
  painter_.setClipPath(strokeWidth == 0
                           ? outline
                           : QPainterPathStroker(RoundPen(strokeWidth, Qt::black)).createStroke(outline),
                       Qt::IntersectClip);
}

void PrinterDocument::FillRect(const Rect& area, Rgba8 color) { painter_.fillRect(ToQt(area), InkOf(color)); }

void PrinterDocument::FillPath(const PrintPath& path, Rgba8 color) {
  painter_.fillPath(ToPainterPath(path), InkOf(color));
}

void PrinterDocument::StrokePath(const PrintPath& path, int width, Rgba8 color) {
  painter_.strokePath(ToPainterPath(path), RoundPen(width, InkOf(color)));
}

void PrinterDocument::StretchBitmap(const DibBitmap& bitmap, const Rect& area) {
  painter_.drawImage(ToQt(area), QImage(bitmap.Pixels(), bitmap.Width(), bitmap.Height(), bitmap.RowBytes(),
                                        QImage::Format_RGB32));
}

void PrinterDocument::StretchMask(const DibBitmap& bitmap, const Rect& area, Rgba8 color) {
  QImage mask(bitmap.Width(), bitmap.Height(), QImage::Format_Mono);
  if (mask.isNull()) return StretchBitmap(bitmap, area);
  const QRgb ink = InkOf(color).rgb();
  mask.setColorTable({ink & RGB_MASK, ink});
  for (int y = 0; y < bitmap.Height(); ++y) {
    uint8_t* row = mask.scanLine(y);
    for (int x = 0; x < bitmap.Width(); ++x) StoreIndex(row, x, 1, AlphaOf(bitmap.Row32(y)[x]) == 255);
  }
  painter_.drawImage(ToQt(area), mask);
}

}  // namespace lirra
