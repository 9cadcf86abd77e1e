#include "foundation/numbers/random.h"

#include "foundation/numbers/num.h"
#include "platform/clock.h"

namespace lirra {

int32_t Random::Next() {
  constexpr uint32_t kTaps = 0x48000000;
  // Every run would start at much the same NowMs; under virtual time that is just what is wanted.
  if (register_ == 0) register_ = Clock::Mask31(Clock::IsVirtual() ? Clock::NowMs() : Clock::SystemMs());
  register_ = (register_ >> 1) ^ ((register_ & 1) ? kTaps : 0);
  return Num::Hash(static_cast<int32_t>(register_ * 71)) & INT32_MAX;
}

}  // namespace lirra
