// Operations on a block of samples, mono or with left and right in turn.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

#include "sound/codecs/sound_info.h"

namespace lirra {

struct SoundEnvelope;

template <typename Integer>
constexpr int16_t SaturateSample(Integer sample) {
  return static_cast<int16_t>(std::clamp<Integer>(sample, INT16_MIN, INT16_MAX));
}

// An envelope level that changes by a fixed step with each frame.
struct LevelRamp {
  // Of a level's fraction. Both fields have as many again.
  static constexpr int kBits = 15;

  int32_t level = 0;
  int32_t step = 0;
};

namespace SoundBlock {

using Frame = std::array<int16_t, 2>;

// Where a decoder is to put that many frames of the format.
inline std::span<uint8_t> BytesFor(std::span<int16_t> block, size_t frames, SoundFormat format) {
  return {reinterpret_cast<uint8_t*>(block.data()), frames * format.BytesPerFrame()};
}

// Spreads unsigned 8-bit samples, packed at the front, over the block as -128 to 127.
void UnpackBytes(std::span<int16_t> block);
// From that range to the full one.
void ScaleUpBytes(std::span<int16_t> block);

// Turns the samples at the front of `block` into 44.1 kHz stereo, which fills it. 8-bit ones come unpacked.
// The rate is doubled by midpoints, the first of which leans on the frame before the block.
void Convert(std::span<int16_t> block, SoundFormat format, Frame previous);

// `position` is that of the first frame, and counts at 44.1 kHz as the envelope does.
void ApplyEnvelope(std::span<int16_t> block, SoundFormat format, int64_t position,
                   const SoundEnvelope& envelope);

// Drops every frame whose index is a multiple of the stride, and returns what is left.
std::span<int16_t> Thin(std::span<int16_t> block, int channels, int stride);

}  // namespace SoundBlock

namespace Resample {

// Stretches the first `count` mono samples, at least one, over the whole of the longer block.
void Linear(std::span<int16_t> block, size_t count);

}  // namespace Resample
}  // namespace lirra
