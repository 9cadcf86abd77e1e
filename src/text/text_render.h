// The advanced text renderer, as texts use it.
#pragma once

#include <cstdint>

#include "foundation/geometry/point.h"

namespace lirra {

class AdvancedTextRun;
class CharacterRecord;
class DisplayObject;

struct PlacedGlyph {
  CharacterRecord& font;
  uint16_t code;
  uint32_t index;
  uint32_t color;  // Premultiplied.
  int32_t size;    // In twips, as is the position.
  PointF position;
};

namespace TextRender {

bool IsAdvanced(DisplayObject& text);
void RenderGlyph(AdvancedTextRun& run, const PlacedGlyph& glyph);

}  // namespace TextRender
}  // namespace lirra
