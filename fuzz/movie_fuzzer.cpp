// Plays arbitrary bytes as a whole movie. It needs no corpus: the search starts from a movie of every tag.

#include <algorithm>
#include <cstdint>

#include "player/movie/file_header.h"
#include "support/every_tag_movie.h"
#include "support/isolated_player.h"

// Missing where the fuzzer only replays cases.
extern "C" __attribute__((weak)) size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned seed) {
  using namespace lirra;
  if (size <= FileHeader::kSize) {
    const build::Bytes movie = EveryTagMovie(5 + seed % 4).Build();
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
