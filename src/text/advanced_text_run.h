// The glyphs of one text that are drawn as images of the advanced renderer, through one glyph-run fill.
#pragma once

namespace lirra {

class DisplayObject;
class TextField;
struct Matrix;
struct RenderNodes;

class AdvancedTextRun {
 public:
  // A static text has no field. The matrix leads from the text's coordinates to sub-pixels.
  AdvancedTextRun(DisplayObject& object, TextField* field, const Matrix& toDevice);

  // Adds the fill and its edges.
  void Setup(RenderNodes& nodes);
  // How much larger than their nominal size its glyphs come out.
  double SizeFactor() const;
};

}  // namespace lirra
