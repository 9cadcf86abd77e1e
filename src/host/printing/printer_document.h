// A document on one of the toolkit's printers, which may also be a PDF file. The printer is opened by the
// first page, so that a job without pages uses no paper.
#pragma once

#include <QPainter>
#include <QPrinter>

#include "player/printing/print_doc.h"

namespace lirra {

class PrinterDocument final : public PrintDoc {
 public:
  PrinterDocument();

  // To be set up before the first page.
  QPrinter& Printer() { return printer_; }

  PageMetrics Metrics() const override;
  bool StartPage() override;
  bool EndPage() override;
  void SaveClip() override { painter_.save(); }
  void RestoreClip() override { painter_.restore(); }
  void IntersectClip(const Rect& area) override;
  void ClipToPath(const PrintPath& path, int strokeWidth) override;
  void FillRect(const Rect& area, Rgba8 color) override;
  void FillPath(const PrintPath& path, Rgba8 color) override;
  void StrokePath(const PrintPath& path, int width, Rgba8 color) override;
  void StretchBitmap(const DibBitmap& bitmap, const Rect& area) override;
  void StretchMask(const DibBitmap& bitmap, const Rect& area, Rgba8 color) override;

 private:
  QPrinter printer_;
  QPainter painter_;
};

}  // namespace lirra
