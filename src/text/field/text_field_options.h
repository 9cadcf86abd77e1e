// The switches of a text field. Its definition gives their first values and scripts set them directly; the field
// notices what bears on its layout when it next updates its transform.
#pragma once

#include <cstdint>

#include "text/format/text_format.h"

namespace lirra {

enum class AutoSize : uint8_t { None, Left, Center, Right };

struct TextFieldOptions {
  bool readOnly = false;
  bool password = false;
  bool multiline = false;
  bool wordWrap = false;
  bool embeddedFonts = false;
  bool html = false;
  bool border = false;
  bool background = false;
  bool selectable = true;
  bool condenseWhite = false;
  bool mouseWheelEnabled = true;
  // Once a script has set the horizontal scroll position, it also works with word wrap and without selection.
  bool hscrollSetByScript = false;
  int32_t maxChars = 0;  // Limits typing only; 0 for no limit.
  Rgba8 borderColor = kOpaqueBlack;
  Rgba8 backgroundColor = kOpaqueWhite;
};

}  // namespace lirra
