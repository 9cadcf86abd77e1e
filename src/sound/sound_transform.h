// The volume of a clip or of the whole player, and how much of each input reaches each output, in percent.
//
// Only the player thread may walk the clips, so it works out the transform in force for each playing sound
// and hands the other threads a copy.
#pragma once

#include <cstdint>
#include <span>

namespace lirra {

class Timeline;

struct SoundTransform {
  // That of the clip, then those of the clips around it, then the player's. The identity without a clip.
  static SoundTransform InForceFor(const Timeline* clip);
  // `outer` applied after `inner`.
  static SoundTransform Combine(const SoundTransform& inner, const SoundTransform& outer);

  // Mono samples follow the volume alone.
  void Apply(std::span<int16_t> samples, int channels) const;
  bool operator==(const SoundTransform&) const = default;

  int32_t volume = 100;
  int32_t ll = 100;
  int32_t lr = 0;  // The right input's share of the left output.
  int32_t rl = 0;
  int32_t rr = 100;
};

}  // namespace lirra
