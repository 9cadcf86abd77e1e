// Prints what a clip shows now. The stage is turned into the page for that long, and then given back to the
// window.
#pragma once

#include <string_view>

#include "foundation/geometry/point.h"
#include "foundation/geometry/rect.h"

namespace lirra {

class PrintDoc;
class Timeline;

struct PageLayout {
  Rect area;   // In the clip's own twips. It keeps its shape, and its corner lands on the page's.
  Point size;  // The dots that it is fitted into.
  bool asBitmap = false;
  std::string_view targetPath{};
};

// Even a hidden clip is printed. False when the printer refuses the page.
bool PrintPage(PrintDoc& document, Timeline& clip, const PageLayout& layout);

// The size of the bitmap that stands for so many dots.
Point PageBitmapSize(Point dots);

}  // namespace lirra
