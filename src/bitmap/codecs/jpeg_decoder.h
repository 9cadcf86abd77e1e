// Decodes JPEG images. One decoder may read only tables, and then decode the images that rely on them.
#pragma once

#include <cstdint>
#include <span>

#include "foundation/memory.h"

namespace lirra {

class BitmapBuffer;

class JpegDecoder : public Pooled {
 public:
  // Reads a header or tables. The bytes must stay readable until the next source is set.
  bool Open(std::span<const uint8_t> bytes);
  void SetSource(std::span<const uint8_t> bytes);
  // As opaque 32-bit pixels.
  bool DecodeInto(BitmapBuffer& target);
  int ImageWidth() const;
  int ImageHeight() const;
};

}  // namespace lirra
