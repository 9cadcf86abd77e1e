// All arithmetic of the player assumes rounding to nearest with every exception masked. Toolkits and drivers
// may leave another mode behind, so each entry into player code holds one of these.
#pragma once

#include <cfenv>

namespace lirra {

class FpuControlGuard {
 public:
  FpuControlGuard() {
    fegetmode(&saved_);
    fesetmode(FE_DFL_MODE);
  }
  ~FpuControlGuard() { fesetmode(&saved_); }
  FpuControlGuard(const FpuControlGuard&) = delete;
  FpuControlGuard& operator=(const FpuControlGuard&) = delete;

 private:
  femode_t saved_;
};

}  // namespace lirra
