// Scripts written to exhaust the player: load loops, timer storms, texts and paths of millions of characters,
// deep nesting. The resource test holds each to its time-out and a gigabyte; the whole-movie fuzzer starts
// from them too.
#pragma once

#include <span>
#include <string>

#include "movie_builder/movie.h"

namespace lirra {

struct HostileScript {
  const char* name;
  std::string source;  // CueScript; it may begin with #version.
  int frames = 5;      // How many to play.
  // A file "data.txt" of so many letters lies beside the movie.
  size_t dataBytes = 0;
};

std::span<const HostileScript> HostileScripts();

// The script as a movie whose scripts give up after so many seconds.
build::Bytes HostileMovie(const HostileScript& script, int timeoutSeconds);

}  // namespace lirra
