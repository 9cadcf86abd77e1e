// All arithmetic of the player assumes rounding to nearest with every exception masked. Toolkits and drivers
// may leave another mode behind, so each entry into player code holds one of these.
//
// Setting the mode stalls the processor, and scripts enter the player's code many times over, nearly always
// in the mode that it wants already: then the guard leaves the mode alone.
#pragma once

#include <cfenv>
#include <cstdint>

namespace lirra {

class FpuControlGuard {
 public:
  FpuControlGuard() {
    fegetmode(&saved_);
    switched_ = !IsDefaultMode(saved_);
    if (switched_) fesetmode(FE_DFL_MODE);
  }
  ~FpuControlGuard() {
    if (switched_) fesetmode(&saved_);
  }
  FpuControlGuard(const FpuControlGuard&) = delete;
  FpuControlGuard& operator=(const FpuControlGuard&) = delete;

  // Whether `mode` is the one that setting FE_DFL_MODE gives. False where that cannot be told.
  static bool IsDefaultMode(const femode_t& mode) {
#if defined(__x86_64__) && defined(__GLIBC__)
    // The x87 control word: every exception masked, 64-bit precision, rounding to nearest. In MXCSR: the same
    // masks and rounding, with neither denormal mode; its low six bits are exception flags, not mode.
    constexpr uint16_t kDefaultControlWord = 0x037F;
    constexpr uint32_t kDefaultMxcsr = 0x1F80;
    constexpr uint32_t kMxcsrFlags = 0x3F;
    return mode.__control_word == kDefaultControlWord && (mode.__mxcsr & ~kMxcsrFlags) == kDefaultMxcsr;
#else
    return false;
#endif
  }

 private:
  femode_t saved_;
  bool switched_;
};

}  // namespace lirra
