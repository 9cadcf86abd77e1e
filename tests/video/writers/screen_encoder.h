// An encoder for both versions of screen video, for tests and benchmarks. It shares nothing with the decoder.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <vector>

namespace lirra::screen {

using Bytes = std::vector<uint8_t>;

Bytes Compress(const Bytes& data);
// With its size in front, as blocks and the palette have it.
Bytes Sized(const Bytes& data);
Bytes Join(std::initializer_list<Bytes> parts);

struct Options {
  int codec = 3;
  int width = 0, height = 0;
  int blockWidth = 64, blockHeight = 64;
  // The second version's. Color codes keep five bits of each channel.
  bool colorCodes = false;
  bool primed = false;
  bool bands = false;
};

class Encoder {
 public:
  explicit Encoder(const Options& options) : options_(options) {}

  // Rows of blue, green and red bytes, from the top.
  Bytes Encode(std::span<const uint8_t> image, bool key);

 private:
  struct Tile {
    Bytes shown;
    Bytes reference;
  };

  Bytes Header(bool key) const;
  Bytes EncodeBlock(Tile& tile, const Bytes& pixels, size_t rowBytes, bool key) const;
  Bytes Coded(std::span<const uint8_t> pixels) const;

  Options options_;
  std::map<std::pair<int, int>, Tile> tiles_;
};

}  // namespace lirra::screen
