// Walks the display tree in the order of the screen, and gives a page each shape as paths. Paper knows no
// blending: colors are opaque, and blend modes and filters have no effect.
#pragma once

#include "player/printing/fill_printer.h"

namespace lirra {

class CachedSurface;
class DisplayObject;
class Scale9;
struct PrintPath;
struct RenderNodes;
struct RenderState;

class VectorPrinter {
 public:
  // The display must be set up for the page and for vector output.
  VectorPrinter(const Display& display, PrintDoc& document, const Rect& page);

  void PrintObject(DisplayObject& object, const RenderState& parent, const Scale9* parentGrid);

 private:
  void PrintChildren(DisplayObject& parent, const RenderState& state, const Scale9* grid);
  void PrintShape(DisplayObject& object, const RenderState& state, const Scale9* grid);
  void PrintTextField(DisplayObject& object, const RenderState& state);
  void PrintNodes(const RenderNodes* nodes);
  void EnterCache(const CachedSurface& cache, RenderState& state);

  const DisplayObject* printedClip_;
  PrintDoc& document_;
  const Rect page_;
  FillPrinter fills_;
};

}  // namespace lirra
