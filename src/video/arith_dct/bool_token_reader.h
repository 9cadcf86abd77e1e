// Reads a block's coefficients with the arithmetic decoder. It is the hottest loop of the codec, and inline
// so that the decoder's state stays in registers.
#pragma once

#include "video/arith_dct/token.h"

namespace lirra::ArithDct {

class BoolTokenReader {
 public:
  BoolTokenReader(BoolDecoder& bools, const CoefficientModel& model) : bools_(bools), model_(model) {}

  bool Exhausted() const { return bools_.Exhausted(); }

  // Returns the scan position at which the block ended.
  int Read(int planeKind, int dcContext, CoefficientBlock& block) {
    BoolDecoder bools = bools_;
    int context = 0;
    if (const TokenProbabilities& tree = model_.dcInContext[planeKind][dcContext]; bools.Bool(tree[0])) {
      context = ReadValue(bools, tree, block[0]);
    }

    int position = 1;
    while (position < kCoefficients) {
      const TokenProbabilities& tree = model_.ac[planeKind][context][kBandAt[position]];
      const bool followsRun = position > 1 && context == 0;
      if (followsRun || bools.Bool(tree[0])) {
        context = ReadValue(bools, tree, block[model_.rasterPosition[position++]]);
      } else if (bools.Bool(tree[1])) {
        position += ReadZeroRun(bools, model_.zeroRuns[CoefficientModel::RunSetAt(position)]);
        context = 0;
      } else {
        break;
      }
    }
    bools_ = bools;
    return std::min(position, kCoefficients - 1);
  }

 private:
  // Returns the context of the next token.
  [[gnu::always_inline]] static int ReadValue(BoolDecoder& bools, const TokenProbabilities& tree,
                                              int16_t& value) {
    const int magnitude = bools.Bool(tree[2]) ? ReadLargeMagnitude(bools, tree) : 1;
    const int negative = bools.EvenBit();
    value = static_cast<int16_t>((magnitude ^ -negative) + negative);
    return ContextAfter(magnitude);
  }

  [[gnu::always_inline]] static int ReadLargeMagnitude(BoolDecoder& bools, const TokenProbabilities& tree) {
    if (!bools.Bool(tree[3])) return bools.Bool(tree[4]) ? 3 + bools.Bit(tree[5]) : 2;

    const int pair = bools.Bool(tree[6]) ? 1 + bools.Bit(tree[8]) : 0;
    const TokenCategory& category = kTokenCategories[2 * pair + bools.Bit(tree[pair == 0 ? 7 : 8 + pair])];
    int extra = 0;
    for (int i = 0; i < category.extraBits; ++i) extra = extra << 1 | bools.Bit(category.probabilities[i]);
    return category.lowest + extra;
  }

  [[gnu::always_inline]] static int ReadZeroRun(BoolDecoder& bools, const RunProbabilities& tree) {
    if (!bools.Bool(tree[0])) return bools.Bool(tree[1]) ? 3 + bools.Bit(tree[3]) : 1 + bools.Bit(tree[2]);
    if (!bools.Bool(tree[4])) return bools.Bool(tree[5]) ? 7 + bools.Bit(tree[7]) : 5 + bools.Bit(tree[6]);
    int run = kLongRun;
    for (int bit = 0; bit < kLongRunBits; ++bit) run += bools.Bit(tree[8 + bit]) << bit;
    return run;
  }

  BoolDecoder& bools_;
  const CoefficientModel& model_;
};

}  // namespace lirra::ArithDct
