#include <gtest/gtest.h>

#include "support/font_sampler.h"
#include "support/test_player.h"

namespace lirra {
namespace {

Picture PictureWithFont(const FontTags& tags) {
  TestPlayer player;
  player.Play(FontSamplerMovie(tags));
  return player.Capture();
}

TEST(BrokenFont, LosesAtMostItsOwnGlyphs) {
  const FontTags sound = FontTags::Sample();
  const Picture withoutText = PictureWithFont({});
  ASSERT_NE(PictureWithFont(sound), withoutText);
  for (size_t i = 0; i < sound.font.size(); ++i) {
    FontTags damaged = sound;
    damaged.font[i] ^= 0xFF;
    FontTags cut = sound;
    cut.font.resize(i);
    for (const FontTags& tags : {damaged, cut})
      ASSERT_EQ(PictureWithFont(tags).At(2, 2), withoutText.At(2, 2)) << i;
  }
}

}  // namespace
}  // namespace lirra
