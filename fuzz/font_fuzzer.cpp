// Lays out and draws text in a font whose tags are damaged. It needs no corpus: the input is laid over a
// sound font with exclusive or, and what it has left over is added to the font's end.

#include <cstdint>

#include "support/font_sampler.h"
#include "support/test_player.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lirra;
  static const TestHome home;
  FontTags tags = FontTags::Sample();
  const uint8_t* const end = data + size;
  for (build::Bytes* tag : {&tags.zones, &tags.font}) {
    for (uint8_t& byte : *tag) byte ^= data < end ? *data++ : 0;
  }
  tags.font.insert(tags.font.end(), data, end);

  TestPlayer player;
  player.Play(FontSamplerMovie(tags));
  player.Capture();
  return 0;
}
