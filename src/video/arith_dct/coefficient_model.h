// The probabilities by which coefficient tokens are read, and the order in which a block's coefficients come.
// Every frame may change them; a key frame determines all of them from its own data.
#pragma once

#include <array>
#include <cstdint>

#include "video/arith_dct/bool_decoder.h"
#include "video/yuv/block.h"

namespace lirra::ArithDct {

struct FrameHeader;

inline constexpr int kPlaneKinds = 2;  // Luma and chroma.
inline constexpr int kTokenContexts = 3;
inline constexpr int kBands = 6;

// One for each node of the token tree, and of the tree of zero runs with its six extra bits.
using TokenProbabilities = std::array<Probability, 11>;
using RunProbabilities = std::array<Probability, 14>;

class CoefficientModel {
 public:
  void Update(BoolDecoder& bools, const FrameHeader& header);

  // Runs that begin early in the block have statistics of their own.
  static int RunSetAt(int position) { return position < 6 ? 0 : 1; }

  TokenProbabilities dc[kPlaneKinds]{};
  // By how many of the blocks to the left and above have a DC token other than zero.
  TokenProbabilities dcInContext[kPlaneKinds][kTokenContexts]{};
  // By the token before: zero, one or larger.
  TokenProbabilities ac[kPlaneKinds][kTokenContexts][kBands]{};
  std::array<RunProbabilities, 2> zeroRuns{};

  // By scan position: where the coefficient goes, and how much of the transform a block that ends there
  // needs.
  std::array<uint8_t, kCoefficients> rasterPosition{};
  std::array<uint8_t, kCoefficients> coefficientCount{};

 private:
  void UpdateScanOrder(BoolDecoder& bools, const FrameHeader& header);
  void DeriveDcContexts();

  std::array<uint8_t, kCoefficients> scanBands_{};
};

}  // namespace lirra::ArithDct
