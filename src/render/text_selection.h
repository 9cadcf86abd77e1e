// The selected glyphs of a static text.
#pragma once

#include "foundation/memory.h"

namespace lirra {

class TextSelection : public Pooled {};

}  // namespace lirra
