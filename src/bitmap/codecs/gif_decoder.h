// Decodes the image of a GIF file.
#pragma once

#include <cstdint>
#include <span>

namespace lirra {

class BitmapBuffer;

class GifDecoder {
 public:
  explicit GifDecoder(std::span<const uint8_t> bytes);

  bool ReadHeader();
  bool Decode(BitmapBuffer& target);
  int ImageWidth() const;
  int ImageHeight() const;
};

}  // namespace lirra
