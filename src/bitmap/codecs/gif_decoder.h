// Reads the first image of a GIF file that is wholly in memory, onto a 32-bit canvas of the file's logical
// screen. Image data that ends early leaves the rest of the canvas in the background color.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "foundation/bytes/byte_reader.h"

namespace lirra {

class BitmapBuffer;

class GifDecoder {
 public:
  // A few bytes can name any size, and the whole canvas is painted.
  static constexpr int64_t kMaxPixels = 4096 * 4096;

  explicit GifDecoder(std::span<const uint8_t> bytes) : reader_(bytes) {}

  bool ReadHeader();
  // After the header.
  bool Decode(BitmapBuffer& target);
  int ImageWidth() const { return width_; }
  int ImageHeight() const { return height_; }

 private:
  using Palette = std::array<uint32_t, 256>;

  void ReadColorTable(uint8_t flags);
  void ReadExtension();
  std::span<const uint8_t> ReadSubBlock();
  Palette MakePalette() const;
  bool DecodeImage(BitmapBuffer& target);

  ByteReader reader_;
  int width_ = 0;
  int height_ = 0;
  uint8_t background_ = 0;
  std::optional<uint8_t> transparent_;
  std::span<const uint8_t> colorTable_;
};

}  // namespace lirra
