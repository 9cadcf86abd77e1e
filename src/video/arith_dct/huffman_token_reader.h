// Reads coefficients with prefix codes that approximate the frame's probabilities: larger than the arithmetic
// code, but quicker. Runs of blocks without a DC value, or without AC values, are sent once for all of them.
#pragma once

#include <span>

#include "video/arith_dct/huffman_tree.h"
#include "video/arith_dct/token.h"

namespace lirra::ArithDct {

class HuffmanTokenReader {
 public:
  HuffmanTokenReader(std::span<const uint8_t> partition, const CoefficientModel& model);

  // Returns the scan position at which the block ended.
  int Read(int planeKind, int dcContext, CoefficientBlock& block);
  // Every code lies within the partition, so a read past its end means that the frame was cut short.
  bool Exhausted() const { return !bits_.Ok(); }

 private:
  static constexpr int kHuffmanBands = 4;

  struct PlaneCodes {
    HuffmanTree dc;
    HuffmanTree ac[kTokenContexts][kHuffmanBands];
    int blocksWithoutDc = 0;
    int blocksWithoutAc = 0;
  };

  int ReadAc(PlaneCodes& codes, int context, CoefficientBlock& block);
  int ReadValue(int token, int16_t& value);
  int ReadBlockRun();
  int ReadRaw(int count) { return static_cast<int>(bits_.ReadUBits(count)); }

  BitReader bits_;
  const CoefficientModel& model_;
  PlaneCodes planes_[kPlaneKinds];
  HuffmanTree zeroRuns_[2];
};

}  // namespace lirra::ArithDct
