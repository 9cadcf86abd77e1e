// A block's DC value is sent as a difference from those of its neighbors that use the same reference picture.
// One predictor serves one plane for one frame.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "video/arith_dct/macroblock.h"
#include "video/yuv/frame_buffer.h"

namespace lirra::ArithDct {

class DcPredictor {
 public:
  DcPredictor(int blockColumns, int16_t firstIntraDc) : above_(blockColumns), lastDc_{firstIntraDc} {}

  void StartRow() { left_ = {}; }

  // How many of the two neighbors sent a difference other than zero.
  int Context(const BlockPlace& place) { return Left(place).sentDifference + Above(place).sentDifference; }

  int16_t Resolve(const BlockPlace& place, Reference reference, int16_t difference) {
    Neighbor& left = Left(place);
    Neighbor& above = Above(place);
    int16_t& last = lastDc_[static_cast<size_t>(reference)];
    int prediction = last;
    if (left.reference == reference) {
      prediction = above.reference == reference ? (left.dc + above.dc) / 2 : left.dc;
    } else if (above.reference == reference) {
      prediction = above.dc;
    }
    last = static_cast<int16_t>(prediction + difference);
    left = above = {last, reference, difference != 0};
    return last;
  }

 private:
  struct Neighbor {
    int16_t dc = 0;
    std::optional<Reference> reference;
    bool sentDifference = false;
  };

  Neighbor& Left(const BlockPlace& place) { return left_[place.y / kBlockSize % 2]; }
  Neighbor& Above(const BlockPlace& place) { return above_[place.x / kBlockSize]; }

  std::vector<Neighbor> above_;
  std::array<Neighbor, 2> left_{};
  std::array<int16_t, 3> lastDc_;
};

}  // namespace lirra::ArithDct
