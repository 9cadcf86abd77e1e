// Decodes the image of a PNG file.
#pragma once

#include <cstdint>
#include <span>

namespace lirra {

class BitmapBuffer;

class PngDecoder {
 public:
  explicit PngDecoder(std::span<const uint8_t> bytes);

  bool ReadHeader();
  bool Decode(BitmapBuffer& target);
  int ImageWidth() const;
  int ImageHeight() const;
};

}  // namespace lirra
