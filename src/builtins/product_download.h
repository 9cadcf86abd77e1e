// The download of an add-on component. A player has at most one.
#pragma once

#include <cstdint>
#include <optional>

#include "foundation/memory.h"
#include "foundation/memory/buffer.h"
#include "foundation/values/script_value.h"

namespace lirra {

class ProductDownload : public Pooled {
 public:
  void Fail() {
    data.Reset();
    bytesReceived = expectedTotal = -1;
  }

  // For the settings panel, with the player's own rights. The first makes the page's "inputState". The second
  // takes a response, or nothing when the page cannot be shown; after true the download is destroyed.
  ScriptObject& NewPanelInput();
  bool HandlePanelCall(std::optional<ScriptValue> response);

  // The load fills these.
  int64_t bytesReceived = 0;
  int64_t expectedTotal = 0;
  ByteBuffer data;
};

}  // namespace lirra
