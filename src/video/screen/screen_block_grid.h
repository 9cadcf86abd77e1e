// The decoder of screen video, a lossless codec: the picture is a grid of blocks, and a frame carries only
// those that changed. The picture lives in the blocks, so those decoded before a frame failed show with the
// next one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "video/screen/screen_block.h"

namespace lirra {

class ScreenBlockGrid {
 public:
  static constexpr size_t kHeaderBytes = 5;

  // The frame begins with its type and codec. One of other sizes than the last discards every block.
  bool DecodeFrame(std::span<const uint8_t> frame);

  int Width() const { return across_.length; }
  int Height() const { return up_.length; }
  // Writes only where target and picture overlap.
  void Draw(const ConvertTarget& target) const;

 private:
  struct Axis {
    static Axis Read(ByteReader& reader);
    bool operator==(const Axis&) const = default;

    int length = 0;
    int blockLength = 0;
  };

  bool Configure(Axis across, Axis up);
  bool DecodeSecondVersion(ByteReader& reader);
  void ReadPalette(ByteReader& reader);
  template <typename Decode>
  bool ReadBlocks(ByteReader& reader, Decode decode);

  Axis across_;
  Axis up_;
  std::vector<ScreenBlock> blocks_;  // In the order of a frame: row by row from the bottom.
  ScreenBlockTools tools_;
};

}  // namespace lirra
