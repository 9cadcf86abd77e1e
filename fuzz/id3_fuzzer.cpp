// The bytes are read as a whole file, and collected in pieces as they arrive from a stream, whose size the
// first byte chooses.
#include <algorithm>

#include "builtins/sound/id3_reader.h"
#include "builtins/sound/sound_id3.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  lirra::Id3::ReadVersion1({data, size});
  lirra::Id3::ReadVersion2({data, size});
  if (size == 0) return 0;
  const size_t piece = 1 + data[0] % 64;
  lirra::CollectedId3Tags tags;
  for (size_t at = 1; at < size; at += piece) {
    const bool last = at + piece >= size;
    tags.Collect({data + at, std::min(piece, size - at)},
                 last ? lirra::Sound::Id3Block::Last : lirra::Sound::Id3Block::First);
  }
  return 0;
}
