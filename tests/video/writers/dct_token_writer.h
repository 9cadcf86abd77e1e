// Writes the coefficients of a frame in either entropy coding, and the changes to their model.
#pragma once

#include <array>
#include <span>
#include <vector>

#include "video/writers/dct_dice.h"
#include "video/writers/dct_pictures.h"

namespace lirra::dct {

struct CodedBlock {
  int plane;  // 0 for luma, 1 for chroma.
  int dcContext;
  Block coefficients;  // The first without its prediction.
};

class TokenWriter {
 public:
  void PutUpdates(BoolWriter& out, Dice& dice, bool keyFrame);

  // Both return the largest index that the block's tokens reach.
  int PutBools(BoolWriter& out, Dice& dice, const CodedBlock& block) const;
  // The first of the blocks; runs reach into the others.
  int PutHuffman(RawWriter& out, Dice& dice, std::span<const CodedBlock> blocks);

 private:
  using Nodes = std::array<int, 11>;

  void PutBands(BoolWriter& out, Dice& dice, bool keyFrame);
  int PutHuffmanAc(RawWriter& out, Dice& dice, std::span<const CodedBlock> blocks);
  int ZerosFrom(const CodedBlock& block, int position) const;
  int Reach(int position) const;

  Nodes dc_[2];
  Nodes ac_[3][2][6];
  std::array<int, 14> runs_[2];
  Block bands_;
  Block scan_;
  int zeroDcsLeft_[2];
  int emptyBlocksLeft_[2];
};

}  // namespace lirra::dct
