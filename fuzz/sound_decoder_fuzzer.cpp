// The input is a format byte, which picks the decoder, a seek, a skip and two blocks of a stream.

#include <array>

#include "foundation/bytes/byte_reader.h"
#include "sound/codecs/sound_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  lirra::ByteReader input({data, size});
  lirra::SoundInfo info{.format = {input.ReadU8()}, .seek = input.ReadS16()};
  const auto decoder = lirra::SoundDecoder::Create(info.format.Codec());
  if (!decoder) return 0;

  const uint32_t skip = input.ReadU32();
  std::array<uint8_t, 5001> samples;
  for (const bool first : {true, false}) {
    info.data = input.ReadBytes(input.Remaining() / (first ? 2 : 1));
    decoder->Setup(info, first);
    if (first) decoder->Skip(skip);
    for (int i = 0; i < 3; ++i) decoder->Decompress(samples);
  }
  return 0;
}
