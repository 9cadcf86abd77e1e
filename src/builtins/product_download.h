// The download of an add-on component. A player has at most one.
#pragma once

#include <cstdint>

#include "foundation/memory.h"
#include "foundation/memory/buffer.h"

namespace lirra {

class ProductDownload : public Pooled {
 public:
  void Fail() {
    data.Reset();
    bytesReceived = expectedTotal = -1;
  }

  // The load fills these.
  int64_t bytesReceived = 0;
  int64_t expectedTotal = 0;
  ByteBuffer data;
};

}  // namespace lirra
