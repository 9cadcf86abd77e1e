// The glyphs of one text that are drawn as images of the advanced renderer, through one glyph-run fill.
#pragma once

#include <memory>

#include "foundation/geometry/matrix.h"

namespace lirra {

class DisplayObject;
class TextField;
struct RenderNodes;

class AdvancedTextRun {
 public:
  // A static text has no field. The matrix leads from the text's coordinates to sub-pixels.
  AdvancedTextRun(DisplayObject& object, TextField* field, const Matrix& toDevice);

  // Adds the fill and its edges. Until then the run only measures. A field's run follows its matrix.
  void Setup(RenderNodes& nodes);
  // How much larger than their nominal size its glyphs come out.
  double SizeFactor() const;

  // For text that is not aligned to the left: pixel fitting changes advances, so it gives way to sub-pixel
  // fitting while this is set.
  bool avoidsPixelFit = false;
};

}  // namespace lirra
