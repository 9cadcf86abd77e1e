// Chooses among the anti-aliasing tables that scripts have set and those that are built in.
#pragma once

#include "text/glyphs/antialias_table.h"

namespace lirra {

class DisplayObject;
struct FontCharacter;

// For glyphs of `size` pixels in that text. The font keeps the table that it was first drawn with.
GlyphCutoffs FontCutoffs(FontCharacter& font, const DisplayObject& text, float size, TextShade shade);

}  // namespace lirra
