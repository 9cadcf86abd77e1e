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

TEST(ScarceMemory, AFailedAllocationAnywhereIsSurvivedAndLeaksNothing) {
  const build::Bytes file = EveryTagMovie(8).Build();
  IsolatedPlayer().Exercise(file);  // Fills what the process keeps for good.
  const size_t before = Memory::BytesInUse();
  bool reached = true;
  for (uint64_t n = 1; reached; n += 97) {
    {
      IsolatedPlayer player;
      Memory::FailNthAllocation(n);
      player.Exercise(file);
      reached = !Memory::IsFaultArmed();
      Memory::FailNthAllocation(0);
    }
    Memory::SetExhausted(false);
    ASSERT_EQ(Memory::BytesInUse(), before) << n;
  }
}

TEST(ScarceMemory, CollectingAtEveryAllocationChangesNothing) {
  const build::Bytes file = EveryTagMovie(8).Build();
  const auto outcome = [&](GcStress stress) {
    IsolatedPlayer player;
    player.gc.SetStress(stress);
    player.Exercise(file);
    return std::pair(player.TakeTrace(), player.Capture());
  };
  const auto expected = outcome(GcStress::None);
  EXPECT_TRUE(outcome(GcStress::CollectAlways) == expected);
  EXPECT_TRUE(outcome(GcStress::MarkAlways) == expected);
}

}  // namespace
}  // namespace lirra
