// Reads a PNG file that is wholly in memory into premultiplied 32-bit pixels. A chunk that is cut short or
// fails its checksum ends the file, and the picture is made from what came before it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "bitmap/codecs/png_format.h"
#include "foundation/bytes/byte_reader.h"

namespace lirra {

class BitmapBuffer;

class PngDecoder {
 public:
  static constexpr int kMaxSide = 2879;

  explicit PngDecoder(std::span<const uint8_t> bytes) : reader_(bytes) {}

  bool ReadHeader();
  // After the header. A file without image data gives true, and leaves the target alone.
  bool Decode(BitmapBuffer& target);
  int ImageWidth() const { return width_; }
  int ImageHeight() const { return height_; }

 private:
  struct Chunk {
    std::string_view type;
    std::span<const uint8_t> data;
  };
  struct Pass;
  class RowSource;

  std::optional<Chunk> ReadChunk();
  bool DecodePass(const Pass& pass, RowSource& source, BitmapBuffer& target) const;

  ByteReader reader_;
  PngFormat format_;
  int width_ = 0;
  int height_ = 0;
  bool interlaced_ = false;
};

}  // namespace lirra
