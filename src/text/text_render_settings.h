// How a text asks for its glyphs to be anti-aliased. It starts as its character's settings tag has it, and
// scripts may change it from there.
#pragma once

#include <cstdint>

#include "foundation/memory.h"
#include "text/glyphs/grid_fit.h"

namespace lirra {

class DisplayObject;

// The values are those of movie files.
enum class TextRendererKind : uint8_t { Normal = 0, Advanced = 1, AdvancedFromVersion8 = 3 };

class TextRenderSettings : public Pooled {
 public:
  explicit TextRenderSettings(DisplayObject& object);

  // False once the object shows another character.
  bool IsFor(const DisplayObject& object) const;
  GridFit GridFitInForce() const { return gridFit == GridFit::NotSet ? GridFit::Pixel : gridFit; }

  TextRendererKind renderer =
      TextRendererKind::Normal;  // Its movie may overrule it: see TextRender::IsAdvanced.
  GridFit gridFit = GridFit::NotSet;
  float thickness = 0;
  float sharpness = 0;

 private:
  uint16_t characterId_ = 0;
};

}  // namespace lirra
