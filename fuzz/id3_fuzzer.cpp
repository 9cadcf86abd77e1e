#include "builtins/sound/id3_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  lirra::Id3::ReadVersion1({data, size});
  lirra::Id3::ReadVersion2({data, size});
  return 0;
}
