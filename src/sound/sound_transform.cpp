#include "sound/sound_transform.h"

#include <algorithm>

#include "player/movie/stream_sound_state.h"
#include "player/movie/timeline.h"
#include "player/player.h"
#include "sound/sound_block.h"
#include "sound/sound_block_sse2.h"

namespace lirra {
namespace {

constexpr int64_t kWholePercent = 100;

int32_t PercentOfProducts(int64_t a, int64_t b, int64_t c = 0, int64_t d = 0) {
  return static_cast<int32_t>(std::clamp<int64_t>((a * b + c * d) / kWholePercent, INT32_MIN, INT32_MAX));
}

// Scripts may set any percentages. Far short of this limit every sample saturates, and within it none
// overflows.
int64_t GainOf(int64_t volume, int64_t share) {
  constexpr int64_t kLimit = int64_t{1} << 46;
  return std::clamp(volume * share, -kLimit, kLimit);
}

}  // namespace

SoundTransform SoundTransform::InForceFor(const Timeline* clip) {
  if (!clip) return {};
  const Player& player = clip->player;
  SoundTransform result;
  for (; clip; clip = player.ParentOf(*clip)) {
    if (const StreamSoundState* state = clip->StreamSoundIfAny()) result = Combine(result, state->transform);
  }
  return Combine(result, player.soundTransform);
}

SoundTransform SoundTransform::Combine(const SoundTransform& inner, const SoundTransform& outer) {
  return {.volume = PercentOfProducts(inner.volume, outer.volume),
          .ll = PercentOfProducts(inner.ll, outer.ll, inner.rl, outer.lr),
          .lr = PercentOfProducts(inner.lr, outer.ll, inner.rr, outer.lr),
          .rl = PercentOfProducts(inner.ll, outer.rl, inner.rl, outer.rr),
          .rr = PercentOfProducts(inner.lr, outer.rl, inner.rr, outer.rr)};
}

void SoundTransform::Apply(std::span<int16_t> samples, int channels) const {
  if (*this == SoundTransform{}) return;
  if (channels == 1) {
    for (int16_t& sample : samples) sample = SaturateSample(int64_t{volume} * sample / kWholePercent);
    return;
  }
  constexpr int64_t kUnity = kWholePercent * kWholePercent;
  const std::array gains = {GainOf(volume, ll), GainOf(volume, lr), GainOf(volume, rl), GainOf(volume, rr)};
  samples = SoundBlock::ApplyGainsSse2(samples, gains);
  for (size_t i = 0; i < samples.size(); i += 2) {
    const int left = samples[i], right = samples[i + 1];
    samples[i] = SaturateSample((gains[0] * left + gains[1] * right) / kUnity);
    samples[i + 1] = SaturateSample((gains[2] * left + gains[3] * right) / kUnity);
  }
}

}  // namespace lirra
