// Blend modes as scripts give them: by name or by code.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "foundation/values/script_value.h"
#include "render/raster/blend_mode.h"

namespace lirra {

inline constexpr std::array<std::string_view, 15> kBlendModeNames = {
    "opaque", "normal",   "layer",  "multiply", "screen", "lighten", "darken",   "difference",
    "add",    "subtract", "invert", "alpha",    "erase",  "overlay", "hardlight"};

// Null, undefined and a number that is no mode mean Normal. A name must match exactly.
std::optional<BlendMode> ValueToBlendMode(ScriptValue value);

}  // namespace lirra
