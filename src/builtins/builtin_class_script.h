// The script that builds the built-in classes of each script domain. The build compiles it from classes/.
#pragma once

#include <cstdint>
#include <span>

namespace lirra {

// A whole compressed movie file, as a loader would receive it, of content version 8 and with one action tag.
std::span<const uint8_t> BuiltinClassScript();

}  // namespace lirra
