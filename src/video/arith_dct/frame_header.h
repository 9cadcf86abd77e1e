// The settings at the head of every frame. A frame names only some of them; the others stay as the frames
// before it left them.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "video/arith_dct/bool_decoder.h"

namespace lirra::ArithDct {

enum class PredictionFilter : uint8_t { Bilinear, Bicubic, Automatic };

// Where the rest of a frame is to be read.
struct Partitions {
  BoolDecoder first;                               // Models, modes and vectors.
  std::optional<std::span<const uint8_t>> second;  // Tokens; without it they are in the first.
};

struct FrameHeader {
  static constexpr int kDefaultBicubicSet = 16;

  // Leaves the header as it was when it refuses the frame.
  std::optional<Partitions> Read(std::span<const uint8_t> frame);

  bool keyFrame = false;
  int quantizer = 0;
  int version = 0;
  bool advancedProfile = false;
  int rows = 0;  // In macroblocks.
  int columns = 0;
  bool refreshGolden = false;
  bool loopFilter = false;
  PredictionFilter filter = PredictionFilter::Bilinear;
  int vectorLimitExponent = 0;
  int varianceThreshold = 0;
  int bicubicSet = kDefaultBicubicSet;
  bool huffmanTokens = false;

 private:
  void ReadKeyFrameFields(BoolDecoder& bools);
  void ReadInterFrameFields(BoolDecoder& bools);
  void ReadFilterSettings(BoolDecoder& bools);
};

}  // namespace lirra::ArithDct
