#include "sound/sound_block.h"

#include <gtest/gtest.h>

#include "sound/sound_mixer.h"
#include "sound/sound_stage.h"
#include "sound/sound_start.h"

namespace lirra {
namespace {

// A single frame is too short for the vector loops.
template <typename Operation>
void ExpectSameWholeAndByFrames(Operation operation) {
  Pcm whole = Noise(40002, 32768);
  whole[0] = whole[1] = INT16_MIN;
  Pcm byFrames = whole;
  operation(whole, 0);
  for (size_t i = 0; i < byFrames.size(); i += 2) operation(std::span(byFrames).subspan(i, 2), i / 2);
  EXPECT_EQ(whole, byFrames);
}

TEST(SoundBlock, VectorLoopsMatchThePlainOnes) {
  const SoundEnvelope envelope{4, {{{3, 0xFFFF, 0}, {8, 0, 0xFFFF}, {9001, 0xFFFF, 77}, {17000, 0x8000, 0x7FFF}}}};
  ExpectSameWholeAndByFrames([&](std::span<int16_t> block, int64_t position) {
    SoundBlock::ApplyEnvelope(block, SoundMixer::kFormat, position, envelope);
  });
  for (const SoundTransform transform : {SoundTransform{50}, {37, 91, -13, 7, 120}, {1, -32767, -32767, 32767, 1}, {328}})
    ExpectSameWholeAndByFrames([&](std::span<int16_t> block, int64_t) { transform.Apply(block, 2); });
}

}  // namespace
}  // namespace lirra
