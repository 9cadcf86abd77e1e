// How likely each macroblock mode is, given the mode before it and how many vectors the neighbors offer. A
// frame sends weights, from which the probabilities of the mode tree are derived.
#pragma once

#include <array>
#include <cstdint>

#include "video/arith_dct/bool_decoder.h"
#include "video/arith_dct/macroblock.h"

namespace lirra::ArithDct {

inline constexpr int kVectorContexts = 3;

// How often each mode follows itself, and how often another.
struct ModeWeights {
  uint8_t repeat[kModes];
  uint8_t fresh[kModes];
};

class ModeModel {
 public:
  void Reset();
  void Update(BoolDecoder& bools);
  MacroblockMode Read(BoolDecoder& bools, int context, MacroblockMode last) const;

 private:
  // Each node is named for its 0 branch.
  struct Tree {
    Probability changes, plainInter, own, notGolden, noVector, nearest, intra;
    Probability goldenOwn, goldenNoVector, goldenNearest;
  };

  static Tree DeriveTree(const ModeWeights& weights, int last);

  std::array<ModeWeights, kVectorContexts> weights_{};
  Tree trees_[kVectorContexts][kModes]{};
};

}  // namespace lirra::ArithDct
