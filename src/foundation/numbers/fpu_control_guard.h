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
  FpuControlGuard() : switched_(!IsInDefaultMode()) {
    if (!switched_) return;
    fegetmode(&saved_);
    fesetmode(FE_DFL_MODE);
  }
  ~FpuControlGuard() {
    if (switched_) fesetmode(&saved_);
  }
  FpuControlGuard(const FpuControlGuard&) = delete;
  FpuControlGuard& operator=(const FpuControlGuard&) = delete;

  // Whether `mode` is the one that setting FE_DFL_MODE gives. False where that cannot be told.
  static bool IsDefaultMode(const femode_t& mode) {
#if defined(__x86_64__) && defined(__GLIBC__)
    return IsDefault(mode.__control_word, mode.__mxcsr);
#else
    return false;
#endif
  }

  // The same for the mode in force, read from the two registers themselves, which is far cheaper than asking
  // the library for the whole mode.
  static bool IsInDefaultMode() {
#if defined(__x86_64__) && defined(__GLIBC__)
    uint16_t controlWord;
    __asm__ volatile("fnstcw %0" : "=m"(controlWord));
    return IsDefault(controlWord, __builtin_ia32_stmxcsr());
#else
    return false;
#endif
  }

 private:
  // The x87 control word: every exception masked, 64-bit precision, rounding to nearest. In MXCSR: the same
  // masks and rounding, with neither denormal mode; its low six bits are exception flags, not mode.
  static bool IsDefault(uint16_t controlWord, uint32_t mxcsr) {
    constexpr uint16_t kDefaultControlWord = 0x037F;
    constexpr uint32_t kDefaultMxcsr = 0x1F80;
    constexpr uint32_t kMxcsrFlags = 0x3F;
    return controlWord == kDefaultControlWord && (mxcsr & ~kMxcsrFlags) == kDefaultMxcsr;
  }

  femode_t saved_;
  bool switched_;
};

}  // namespace lirra
