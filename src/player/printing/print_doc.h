// One document on a printer, which the host provides. Lengths are the printer's dots, from the corner of the
// printable area. Colors are opaque: their alpha is ignored. Destroying the document sends it off.
#pragma once

#include "foundation/geometry/color.h"
#include "foundation/geometry/point.h"
#include "foundation/geometry/rect.h"

namespace lirra {

class DibBitmap;
struct PrintPath;

struct PageMetrics {
  static constexpr double kPointsPerInch = 72;

  Rect Bounds() const { return {0, printable.x, 0, printable.y}; }
  bool IsPortrait() const { return printable.y >= printable.x; }

  Point printable;
  Point paper;
  Point dotsPerInch;
};

class PrintDoc {
 public:
  // Undoes the clipping that is done while it lives.
  class ClipScope {
   public:
    explicit ClipScope(PrintDoc& document) : document_(document) { document.SaveClip(); }
    ~ClipScope() { document_.RestoreClip(); }
    ClipScope(const ClipScope&) = delete;
    ClipScope& operator=(const ClipScope&) = delete;

   private:
    PrintDoc& document_;
  };

  virtual ~PrintDoc() = default;

  virtual PageMetrics Metrics() const = 0;
  // Both are false once the printer has failed or the job has been cancelled.
  virtual bool StartPage() = 0;
  virtual bool EndPage() = 0;

  virtual void SaveClip() = 0;
  virtual void RestoreClip() = 0;
  virtual void IntersectClip(const Rect& area) = 0;
  // To what FillPath would paint or, given a width, StrokePath.
  virtual void ClipToPath(const PrintPath& path, int strokeWidth = 0) = 0;

  virtual void FillRect(const Rect& area, Rgba8 color) = 0;
  virtual void FillPath(const PrintPath& path, Rgba8 color) = 0;
  // With round caps and joins.
  virtual void StrokePath(const PrintPath& path, int width, Rgba8 color) = 0;
  // Both take 32-bit pixels. A mask paints its color where they are fully opaque.
  virtual void StretchBitmap(const DibBitmap& bitmap, const Rect& area) = 0;
  virtual void StretchMask(const DibBitmap& bitmap, const Rect& area, Rgba8 color) = 0;
};

}  // namespace lirra
