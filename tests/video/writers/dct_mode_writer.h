// Writes the modes and vectors of macroblocks, and the changes to their models.
#pragma once

#include <array>

#include "video/writers/dct_dice.h"
#include "video/writers/dct_pictures.h"

namespace lirra::dct {

enum Mode {
  kStill,
  kIntra,
  kCoded,
  kNearest,
  kNear,
  kGoldenStill,
  kGoldenCoded,
  kFour,
  kGoldenNearest,
  kGoldenNear
};

// 0 for none, 1 for the previous frame, 2 for the golden one.
constexpr int ReferenceOf(int mode) {
  return mode == kIntra ? 0 : mode < kGoldenStill || mode == kFour ? 1 : 2;
}

struct Motion {
  int mode = kIntra;
  int context = 0;
  Vector base;                      // Of its coded vectors.
  std::array<int, 4> blockModes{};  // With four vectors.
  std::array<Vector, 6> vectors{};
};

class ModeWriter {
 public:
  // As after a key frame.
  ModeWriter();

  // At the start of an inter frame.
  void PutUpdates(BoolWriter& out, Dice& dice);
  void Put(BoolWriter& out, const Motion& motion);

 private:
  struct Component {
    int sign = 128;
    int isLong;
    std::array<int, 7> shortTree;
    std::array<int, 8> longBits;
  };

  void PutMode(BoolWriter& out, int mode, int context);
  static void PutComponent(BoolWriter& out, int value, const Component& model);

  int repeatWeights_[3][10];
  int modeWeights_[3][10];
  Component components_[2];
  int lastMode_ = 0;
};

}  // namespace lirra::dct
