// The generator behind the scripts' random numbers: a shift register of period 2^31 - 1 whose state is
// scrambled on the way out. It is predictable; secrets come from PlatformRandomBytes.
#pragma once

#include <cstdint>

namespace lirra {

class Random {
 public:
  // Seeds itself from the clock on first use.
  constexpr Random() = default;
  constexpr explicit Random(uint32_t seed) : register_(seed) {}

  // The one that all players of the process draw from.
  static Random& Shared() {
    static Random shared;
    return shared;
  }

  // 0 to 2^31 - 1.
  int32_t Next();
  // 0 to n - 1. For n <= 0 it is 0 and the generator does not step.
  int32_t Below(int32_t n) { return n <= 0 ? 0 : Next() % n; }
  // 0 up to, but excluding, 1.
  double NextFraction() { return Next() * 0x1p-31; }

 private:
  uint32_t register_ = 0;
};

}  // namespace lirra
