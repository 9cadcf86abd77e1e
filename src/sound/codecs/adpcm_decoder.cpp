#include "sound/codecs/adpcm_decoder.h"

#include <algorithm>
#include <cstring>

namespace lirra {
namespace {

constexpr uint64_t kAdpcmBlockFrames = 4096;
constexpr int kSampleBits = 16;
constexpr int kStepIndexBits = 6;
constexpr int kFewestCodeBits = 2;

// Those of IMA ADPCM.
constexpr int kAdpcmSteps[89] = {
    7,    8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,   28,
    31,   34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,  118,
    130,  143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,  494,
    544,  598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878, 2066,
    2272, 2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845, 8630,
    9493, 10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};

// By the size of the code, then by its magnitude.
constexpr int8_t kStepIndexChanges[4][16] = {
    {-1, 2},
    {-1, -1, 2, 4},
    {-1, -1, -1, -1, 2, 4, 6, 8},
    {-1, -1, -1, -1, -1, -1, -1, -1, 1, 2, 4, 6, 8, 10, 13, 16},
};

}  // namespace

void AdpcmDecoder::Init(bool) {
  bits_ = BitReader(info_.data);
  codeBits_ = kFewestCodeBits + static_cast<int>(bits_.ReadUBits(2));
  frame_ = 0;
}

void AdpcmDecoder::Skip(uint64_t frames) {
  const int blockBits =
      (kSampleBits + kStepIndexBits + codeBits_ * (kAdpcmBlockFrames - 1)) * info_.format.Channels();
  for (; frames >= kAdpcmBlockFrames && bits_.Ok(); frames -= kAdpcmBlockFrames) bits_.SkipBits(blockBits);
  Discard(frames);
}

size_t AdpcmDecoder::Decode(std::span<uint8_t> out) {
  const auto channels = std::span(channels_).first(info_.format.Channels());
  for (size_t produced = 0; produced < out.size(); ++frame_) {
    for (Channel& channel : channels) {
      if (frame_ % kAdpcmBlockFrames == 0) {
        channel = {static_cast<int16_t>(bits_.ReadSBits(kSampleBits)),
                   static_cast<int>(bits_.ReadUBits(kStepIndexBits))};
      } else {
        ApplyCode(channel, bits_.ReadUBits(codeBits_));
      }
      if (!bits_.Ok()) return produced;
      std::memcpy(&out[produced], &channel.sample, sizeof channel.sample);
      produced += sizeof channel.sample;
    }
  }
  return out.size();
}

void AdpcmDecoder::ApplyCode(Channel& channel, uint32_t code) const {
  const uint32_t signBit = 1u << (codeBits_ - 1);
  int step = kAdpcmSteps[channel.stepIndex];
  int difference = 0;
  for (uint32_t bit = signBit / 2; bit != 0; bit /= 2, step /= 2) difference += code & bit ? step : 0;
  difference += step;

  const int sample = channel.sample + (code & signBit ? -difference : difference);
  channel.sample = static_cast<int16_t>(std::clamp<int>(sample, INT16_MIN, INT16_MAX));
  const int stepIndex =
      channel.stepIndex + kStepIndexChanges[codeBits_ - kFewestCodeBits][code & (signBit - 1)];
  channel.stepIndex = std::clamp<int>(stepIndex, 0, std::size(kAdpcmSteps) - 1);
}

}  // namespace lirra
