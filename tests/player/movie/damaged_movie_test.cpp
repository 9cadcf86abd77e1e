#include <gtest/gtest.h>

#include <random>

#include "player/movie/file_header.h"
#include "support/every_tag_movie.h"
#include "support/isolated_player.h"

namespace lirra {
namespace {

TEST(DamagedMovies, TheUndamagedOnePlaysInEveryVersion) {
  for (int version = 5; version <= 8; ++version) {
    IsolatedPlayer player;
    player.Exercise(EveryTagMovie(version).Build());
    EXPECT_EQ(player.TakeTrace(), "init\nfirst\nsecond\nthird\nfirst\nsecond\nthird\nsecond\n") << version;
  }
}

// A crash, a hang or a report of the sanitizers is the failure.
TEST(DamagedMovies, RandomDamageIsSurvived) {
  std::mt19937 random(1);
  for (const int version : {5, 8}) {
    const build::Bytes sound = EveryTagMovie(version).Build();
    for (int round = 0; round < 100; ++round) {
      build::Bytes file = sound;
      for (int i = 0; i < 4; ++i)
        file[FileHeader::kSize + random() % (file.size() - FileHeader::kSize)] = random();
      IsolatedPlayer().Exercise(file);
    }
  }
}

}  // namespace
}  // namespace lirra
