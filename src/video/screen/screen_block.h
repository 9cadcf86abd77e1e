// One tile of a screen video's picture: rows of blue, green and red bytes, from the bottom. In the second
// version a block that is sent whole becomes the tile's reference, against which later ones may be compressed
// and from which they may keep all but a band of rows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "foundation/memory/buffer.h"
#include "video/screen/block_inflater.h"
#include "video/screen/screen_palette.h"

namespace lirra {

class ByteReader;
struct ConvertTarget;

// What the blocks of a grid share.
struct ScreenBlockTools {
  size_t blockCapacity = 0;  // A little more than the pixels of a full block.
  ByteBuffer scratch;        // At least as large.
  BlockInflater inflater;
  ScreenPalette palette;
};

class ScreenBlock {
 public:
  ScreenBlock(int left, int top, int width, int height)
      : left_(left), top_(top), width_(width), height_(height) {}

  // The block's bytes in a frame of the first and of the second version.
  bool DecodePixels(std::span<const uint8_t> data, ScreenBlockTools& tools);
  bool DecodeWithFlags(std::span<const uint8_t> data, ScreenBlockTools& tools);

  // Into its place in the whole picture; black until it has been sent.
  void Draw(const ConvertTarget& picture) const;

 private:
  struct Coding;

  size_t RowBytes() const { return 3 * static_cast<size_t>(width_); }
  size_t PixelBytes() const { return RowBytes() * height_; }
  bool EnsurePixels(const ScreenBlockTools& tools);
  bool DecodeReference(const Coding& coding, std::span<const uint8_t> data, ScreenBlockTools& tools);
  bool DecodeAgainstReference(const Coding& coding, std::span<const uint8_t> data, ScreenBlockTools& tools);
  void CopyFromReference(size_t first, size_t end);

  int left_;
  int top_;
  int width_;
  int height_;
  ByteBuffer pixels_;     // Empty, or of the grid's block capacity.
  ByteBuffer reference_;  // Empty, or exactly the block's pixels.
  ByteBuffer referenceCodes_;
};

}  // namespace lirra
