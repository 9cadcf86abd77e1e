// Reads the arguments that beginGradientFill and lineGradientStyle share: type, colors, alphas, ratios and
// matrix, and from version 8 also spread method, interpolation method and focal point.
#pragma once

#include <optional>

#include "render/raster/fill_records.h"

namespace lirra {

struct NativeCall;

// Nothing when they describe no gradient. Scripts may run.
std::optional<GradientRecord> ReadGradientArguments(NativeCall& call);

}  // namespace lirra
