// A picture in HTML text: a clip under the field's display object, which the text holds a place for with one small
// space. Lengths are in pixels unless said otherwise. It is collected, so it stays readable while scripts run.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "foundation/gc/collected_object.h"
#include "render/weak_display_object.h"

namespace lirra {

struct TextLink {
  std::string url;
  std::string target;  // Empty when it has none.
};

struct InlineImage : CollectedObject {
  // Otherwise the source is the export name of a symbol.
  bool IsLoadedFromUrl() const;
  bool HasSize() const { return width != 0 && height != 0; }

  int index = 0;  // Of its placeholder.
  std::string source;
  std::optional<std::string> id;
  TextLink link;
  bool beforeAnyText = false;
  bool alignsRight = false;
  int32_t width = 0;
  int32_t height = 0;
  int32_t hspace = 8;
  int32_t vspace = 8;

  int32_t top = 0;     // Below the top of the text, in layout units.
  int32_t margin = 0;  // That of its paragraph, on its side.
  bool loaded = false;
  bool removed = false;
  WeakDisplayObject object;
  WeakDisplayObject mask;
};

}  // namespace lirra
