// The volume of a clip or of the whole player, and how much of each input reaches each output, in percent.
#pragma once

#include <cstdint>

namespace lirra {

struct SoundTransform {
  int32_t volume = 100;
  int32_t ll = 100;
  int32_t lr = 0;
  int32_t rl = 0;
  int32_t rr = 100;
};

}  // namespace lirra
