// An encoder for the arithmetic-coded DCT format, for tests and benchmarks. It was written from the format's
// description and shares neither code nor tables with the decoder, so that each checks the other. It searches
// for nothing: it follows a given motion, or with a seed makes every choice that the format allows at random,
// and then codes whatever residual is left.
#pragma once

#include <vector>

#include "video/writers/dct_mode_writer.h"
#include "video/writers/dct_token_writer.h"

namespace lirra::dct {

struct StreamOptions {
  int version = 8;
  int profile = 3;
  bool secondPartition = true;  // The simple profile, 0, always has one.
  bool huffman = false;
  unsigned seed = 0;
};

struct FrameOptions {
  bool key = false;
  int quantizer = 50;
  bool refreshGolden = false;
  Vector motion{};  // Without a seed, that of every macroblock.
};

class Encoder {
 public:
  explicit Encoder(const StreamOptions& options = {}) : stream_(options), dice_(options.seed) {}

  Bytes Encode(const Planes& source, const FrameOptions& frame);
  // What a decoder must show at a level of post-processing.
  Planes Shown(int level = 0) const;

 private:
  struct Candidates {
    Vector nearest, near, base;
    int context = 1;
  };
  struct Place {
    int plane, left, top;
  };

  int Columns() const { return previous_[0].width / 16; }
  Place PlaceOf(size_t block) const;
  void PutHeader(BoolWriter& out);
  void PutFilters(BoolWriter& out);
  Bytes Assemble(const Bytes& first, const Bytes& second) const;
  Candidates FindCandidates(int reference) const;
  Vector ChooseVector(int mode, const Candidates& candidates);
  Motion ChooseMotion();
  Block PredictBlock(size_t block) const;
  std::vector<CodedBlock> PredictDcs(const std::vector<Block>& coefficients) const;

  const StreamOptions stream_;
  Dice dice_;
  FrameOptions frame_;
  Filters filters_;
  ModeWriter modes_;
  TokenWriter tokens_;
  std::vector<Motion> motions_;  // Of the frame's macroblocks so far.
  Planes previous_;
  Planes golden_;
  int smoothedQuantizer_ = 0;
};

// The data of a frame with alpha.
Bytes WithAlpha(const Bytes& color, const Bytes& alpha);

}  // namespace lirra::dct
