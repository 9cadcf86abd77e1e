// The two dearest steps of mixing, four stereo frames at a time and bit for bit as the plain loops do them. Each
// returns the samples that it has left to those loops.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "sound/sound_block.h"

namespace lirra::SoundBlock {

std::span<int16_t> ApplyRampsSse2(std::span<int16_t> samples, LevelRamp& left, LevelRamp& right);
// The gains are ten-thousandths: of the left and the right input in the left output, then in the right one.
std::span<int16_t> ApplyGainsSse2(std::span<int16_t> samples, const std::array<int64_t, 4>& gains);

}  // namespace lirra::SoundBlock
