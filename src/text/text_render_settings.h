// How a text asks for its glyphs to be anti-aliased.
#pragma once

#include "foundation/memory.h"

namespace lirra {

class DisplayObject;

class TextRenderSettings : public Pooled {
 public:
  // From the data that the object's character carries.
  explicit TextRenderSettings(DisplayObject& object);
};

}  // namespace lirra
