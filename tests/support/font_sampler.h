// A movie that shows one font, given as the body of its tag, in every way in which embedded glyphs are read.
#pragma once

#include "movie_builder/movie.h"

namespace lirra {

struct FontTags {
  // Those of a small sound font.
  static FontTags Sample();

  build::Bytes font;   // After the id.
  build::Bytes zones;  // Likewise.
};

// A red square at the origin shows that the rest of the movie has survived the font.
build::Movie FontSamplerMovie(const FontTags& tags);

}  // namespace lirra
