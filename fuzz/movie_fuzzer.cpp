// Plays arbitrary bytes as a whole movie. It needs no corpus: the search starts from a movie of every tag, or
// from one of the movies written to exhaust the player.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "player/movie/file_header.h"
#include "support/every_tag_movie.h"
#include "support/hostile_scripts.h"
#include "support/isolated_player.h"

// Missing where the fuzzer only replays cases.
extern "C" __attribute__((weak)) size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned seed) {
  using namespace lirra;
  constexpr unsigned kTagMovies = 4;
  // The isolated player's clock runs fast, so that a second is a few looks at it.
  constexpr int kTimeoutSeconds = 1;
  static const std::vector<build::Bytes> hostile = [] {
    std::vector<build::Bytes> movies;
    for (const HostileScript& script : HostileScripts())
      movies.push_back(HostileMovie(script, kTimeoutSeconds));
    return movies;
  }();
  if (size <= FileHeader::kSize) {
    const unsigned choice = seed % (kTagMovies + hostile.size());
    const build::Bytes movie =
        choice < kTagMovies ? EveryTagMovie(5 + choice).Build() : hostile[choice - kTagMovies];
    size = std::min(movie.size(), maxSize);
    std::copy_n(movie.begin(), size, data);
  }
  size = LLVMFuzzerMutate(data, size, maxSize);
  // Mutation would hardly ever keep the length of a plain movie right.
  if (size >= FileHeader::kSize && data[0] == FileHeader::kPlainSignature[0]) {
    for (int i = 0; i < 4; ++i) data[FileHeader::kLengthOffset + i] = static_cast<uint8_t>(size >> 8 * i);
  }
  return size;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const lirra::TestHome home;
  lirra::IsolatedPlayer().Exercise({data, size});
  return 0;
}
