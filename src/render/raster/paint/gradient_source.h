// Linear, radial and focal gradients: each maps a pixel to a position on its ramp.
#pragma once

#include <memory>

#include "render/raster/paint/fill_source.h"

namespace lirra {

struct GradientRamp;
struct GradientRecord;

std::unique_ptr<FillSource> MakeGradientSource(const GradientRecord& record,
                                               std::shared_ptr<const GradientRamp> ramp);

}  // namespace lirra
