// Gradients with the same stops and interpolation share one ramp. A ramp is in the cache exactly as long as
// someone holds it, and may outlive the cache.
#pragma once

#include <cstddef>
#include <memory>

#include "render/raster/gradient_ramp.h"

namespace lirra {

class GradientRampCache {
 public:
  GradientRampCache();

  std::shared_ptr<const GradientRamp> Acquire(const GradientStops& stops,
                                              GradientInterpolation interpolation);
  size_t Size() const;

 private:
  struct Table;

  std::shared_ptr<Table> table_;
};

}  // namespace lirra
