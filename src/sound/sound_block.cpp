#include "sound/sound_block.h"

#include <cstring>
#include <numeric>

#include "sound/sound_block_sse2.h"
#include "sound/sound_start.h"

namespace lirra {
namespace {

// The midpoints of 16-bit samples round toward zero, those of 8-bit samples down.
template <int kChannels, bool kIs16Bit>
void DoubleRate(int16_t* samples, size_t frames, SoundBlock::Frame previous) {
  const auto midpoint = [](int a, int b) {
    return static_cast<int16_t>(kIs16Bit ? (a + b) / 2 : (a + b) >> 1);
  };
  const auto spread = [&](size_t frame, const int16_t* before) {
    for (int side = 0; side < kChannels; ++side) {
      const int16_t sample = samples[frame * kChannels + side];
      samples[(2 * frame + 1) * kChannels + side] = sample;
      samples[2 * frame * kChannels + side] = midpoint(before[side], sample);
    }
  };
  for (size_t frame = frames - 1; frame > 0; --frame) spread(frame, samples + (frame - 1) * kChannels);
  spread(0, previous.data());
}

LevelRamp RampBetween(int from, int to, int64_t span, int64_t framesGone) {
  const int64_t step = (int64_t{to - from} << LevelRamp::kBits) / span;
  return {static_cast<int32_t>((int64_t{from} << LevelRamp::kBits) + step * framesGone),
          static_cast<int32_t>(step)};
}

int16_t ScaleByRamp(int16_t sample, LevelRamp& ramp) {
  const int32_t scaled = (ramp.level >> LevelRamp::kBits) * sample >> LevelRamp::kBits;
  ramp.level += ramp.step;
  return SaturateSample(scaled);
}

void ApplyRamps(std::span<int16_t> stretch, int channels, LevelRamp left, LevelRamp right) {
  if (channels == 1) {
    LevelRamp mean{std::midpoint(left.level, right.level), std::midpoint(left.step, right.step)};
    for (int16_t& sample : stretch) sample = ScaleByRamp(sample, mean);
    return;
  }
  stretch = SoundBlock::ApplyRampsSse2(stretch, left, right);
  for (size_t i = 0; i < stretch.size(); i += 2) {
    stretch[i] = ScaleByRamp(stretch[i], left);
    stretch[i + 1] = ScaleByRamp(stretch[i + 1], right);
  }
}

}  // namespace

void SoundBlock::UnpackBytes(std::span<int16_t> block) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(block.data());
  for (size_t i = block.size(); i-- > 0;) block[i] = static_cast<int16_t>(bytes[i] + INT8_MIN);
}

void SoundBlock::ScaleUpBytes(std::span<int16_t> block) {
  for (int16_t& sample : block) sample = static_cast<int16_t>(sample << 8);
}

void SoundBlock::Convert(std::span<int16_t> block, SoundFormat format, Frame previous) {
  constexpr decltype(&DoubleRate<1, true>) kDoublers[2][2] = {{DoubleRate<1, false>, DoubleRate<1, true>},
                                                              {DoubleRate<2, false>, DoubleRate<2, true>}};
  const size_t frames = block.size() / 2;
  const int channels = format.Channels();
  for (int shift = format.RateShift(); shift > 0; --shift)
    kDoublers[channels - 1][format.Is16Bit()](block.data(), frames >> shift, previous);
  if (!format.Is16Bit()) ScaleUpBytes(block.first(frames * channels));
  if (channels == 2) return;
  for (size_t frame = frames; frame-- > 0;) block[2 * frame] = block[2 * frame + 1] = block[frame];
}

void SoundBlock::ApplyEnvelope(std::span<int16_t> block, SoundFormat format, int64_t position,
                               const SoundEnvelope& envelope) {
  if (envelope.count == 0) return;
  const int channels = format.Channels();
  const auto frameOf = [&](int point) {
    return int64_t{envelope.points[point].position} >> format.RateShift();
  };
  int64_t frame = position >> format.RateShift();
  for (int next = 0; !block.empty();) {
    while (next < envelope.count && frameOf(next) <= frame) ++next;
    // Before the first point and after the last these are the same, and the level stays put.
    const int from = std::max(next - 1, 0);
    const int to = std::min(next, envelope.count - 1);
    const int64_t span = from == to ? 1 : frameOf(to) - frameOf(from);
    const int64_t framesGone = frame - frameOf(from);

    int64_t frames = std::ssize(block) / channels;
    if (next < envelope.count) frames = std::min(frames, frameOf(next) - frame);
    ApplyRamps(block.first(frames * channels), channels,
               RampBetween(envelope.points[from].left, envelope.points[to].left, span, framesGone),
               RampBetween(envelope.points[from].right, envelope.points[to].right, span, framesGone));
    block = block.subspan(frames * channels);
    frame += frames;
  }
}

std::span<int16_t> SoundBlock::Thin(std::span<int16_t> block, int channels, int stride) {
  const size_t period = static_cast<size_t>(stride) * channels;
  size_t kept = 0;
  for (size_t start = 0; start < block.size(); start += period) {
    const size_t count = std::min(period, block.size() - start) - channels;
    std::memmove(block.data() + kept, block.data() + start + channels, count * sizeof(int16_t));
    kept += count;
  }
  return block.first(kept);
}

void Resample::Linear(std::span<int16_t> block, size_t count) {
  const int64_t length = std::ssize(block);
  block[length - 1] = block[count - 1];
  for (int64_t i = length - 2; i > 0; --i) {
    const int64_t scaled = i * static_cast<int64_t>(count);
    const int16_t* pair = &block[scaled / length];
    block[i] = static_cast<int16_t>(pair[0] + (pair[1] - pair[0]) * (scaled % length) / length);
  }
}

}  // namespace lirra
