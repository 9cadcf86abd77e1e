// The debug symbols file that accompanies a movie: its sources, where their lines start, and the names of the
// registers of its functions.
#pragma once

#include <span>

#include "cuec/compiler/compiler.h"
#include "movie_builder/records.h"

namespace lirra::build {

inline constexpr size_t kSymbolsIdSize = 16;

// Scripts are numbered from 1 in the order in which their code first appears.
Bytes WriteSymbols(const cue::DebugInfo& info, std::span<const uint8_t> movieId);

}  // namespace lirra::build
