// Compiles a whole .cue file to a movie. The statements between two directives become one action tag of the
// timeline that is being described; the directives give the header, the frames, the sprites and where they
// are placed. docs/cuescript.md lists them.
#pragma once

#include <optional>

#include "cuec/compiler/source.h"
#include "movie_builder/movie.h"

namespace lirra::cue {

inline constexpr int kOldestVersion = 4;
inline constexpr int kNewestVersion = 8;

// A version given here holds over the source's #version. Throws CompileError.
build::Movie CompileMovie(Source source, std::optional<int> version = std::nullopt);

}  // namespace lirra::cue
