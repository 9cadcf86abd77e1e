// The "minimal standard" random numbers of Park and Miller, behind both kinds of noise.
#pragma once

#include <cstdint>

namespace lirra {

class ParkMiller {
 public:
  explicit ParkMiller(int32_t seed)
      : state_(seed <= 0          ? 1 - seed % (kModulus - 1)
               : seed == kModulus ? kModulus - 1
                                  : seed) {}

  // From 1 to 2^31 - 2.
  uint32_t Next() { return state_ = static_cast<uint32_t>(uint64_t{16807} * state_ % kModulus); }

 private:
  static constexpr int32_t kModulus = INT32_MAX;

  uint32_t state_;
};

}  // namespace lirra
