// A small movie that uses every tag of the format, as the starting point for damaged ones.
#pragma once

#include "movie_builder/movie.h"

namespace lirra {

// Its three frames trace "init", "first", "second" and "third".
build::Movie EveryTagMovie(int version = 8);

}  // namespace lirra
