// Makes the fills and edges of a static text: its glyphs, as shapes or as images of the advanced text
// renderer, over the boxes of those that are selected.
#pragma once

#include "foundation/geometry/rect.h"

namespace lirra {

class DisplayObject;
struct Matrix;
struct RenderNodes;
struct RenderState;

namespace StaticTextBuilder {

void Build(DisplayObject& text, const RenderState& state, RenderNodes& nodes);
// What the highlight covers under the matrix; it may reach beyond the text's bounds.
Rect SelectionBounds(const DisplayObject& text, const Matrix& matrix);

}  // namespace StaticTextBuilder
}  // namespace lirra
