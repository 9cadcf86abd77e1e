// Writes screen video of either version from pictures, for tests. It keeps its own account of what a decoder
// holds in each block (the pixels on show, the reference pixels and the reference colour codes), so that it
// can send only the blocks that changed and prime the compressor as the decoder will.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace lirra::ScreenVideoTest {

// Rows from the top, each pixel 0x00RRGGBB.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;

  uint32_t At(int x, int y) const { return pixels[y * width + x]; }
};

// How one block is sent in the second version.
struct BlockCoding {
  bool send = true;     // False leaves the block out (size 0) even when it changed.
  int depth = 0;        // 0 for 24-bit pixels, 2 for colour codes.
  bool primed = false;  // Raw deflate, with the block's reference as the dictionary.
  bool zlibPath = false;
  bool band = false;  // Only the rows that differ from the reference.
};

using Palette = std::array<uint32_t, 128>;
const Palette& DefaultPalette();

class Encoder {
 public:
  // Version 1 or 2; block sizes are multiples of 16 up to 256.
  Encoder(int version, int width, int height, int blockWidth, int blockHeight);

  struct Frame {
    bool key = false;
    // By block column and block row (0 = the bottom one of the image); unset sends everything plainly.
    std::function<BlockCoding(int column, int row)> coding;
    // Uncompressed palette bytes to send, 384 of red, green and blue for a palette that is taken.
    std::optional<std::vector<uint8_t>> palette;
    // With a second pass, this picture goes first and the frame's picture follows in the second.
    std::optional<Picture> firstPass;
  };

  // Nothing when a colour cannot be written at the depth asked for.
  std::optional<std::vector<uint8_t>> Encode(const Picture& picture, const Frame& frame);

  int Columns() const { return columns_; }
  int Rows() const { return rows_; }

 private:
  struct Block {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> shown;  // Blue, green, red; rows from the bottom of the block.
    std::vector<uint8_t> reference;
    std::vector<uint8_t> codes;
  };

  std::vector<uint8_t> PixelsOf(const Picture& picture, int column, int row) const;
  std::optional<std::vector<uint8_t>> CodesOf(const std::vector<uint8_t>& pixels) const;
  // False when a colour cannot be written.
  bool WritePass(const Picture& picture, const Frame& frame, std::vector<uint8_t>& out);
  bool WriteBlock(Block& block, const std::vector<uint8_t>& pixels, const BlockCoding& coding,
                  std::vector<uint8_t>& out);

  int version_;
  int width_, height_;
  int blockWidth_, blockHeight_;
  int columns_, rows_;
  Palette palette_;
  std::vector<Block> blocks_;  // Row by row from the bottom of the image.
};

}  // namespace lirra::ScreenVideoTest
