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

// Each keeps all that it makes. Below the limit, a full collection shows that the heap is alive, the scripts
// stop with a warning and the movie is closed; what only looked large is collected and the script goes on.
TEST(ScarceMemory, AScriptThatKeepsAllItMakesIsStoppedAtTheHeapLimit) {
#if defined(__SANITIZE_THREAD__)
  // The race checker slows the loops so much that the script's time runs out before the heap fills.
  GTEST_SKIP() << "too slow under the race checker";
#endif
  constexpr size_t kLimit = size_t{24} << 20;
  for (const char* keep :
       {"var a = []; while (true) a.push(1);", "var o = {}; for (var i = 0; true; i++) o['m' + i] = i;",
        "for (var i = 0; true; i++) createEmptyMovieClip('c' + i, i);"}) {
    TestPlayer player({.draw = false});
    player.gc.SetHeapLimit(kLimit);
    player.PlayScript(std::string("trace('start'); ") + keep + " trace('after');");
    // What the script made in its last steps before it was stopped is still served.
    EXPECT_LT(player.gc.BlockCount() * kBlockSize, kLimit / 2 * 3) << keep;
    player.RunFrames(1);
    EXPECT_EQ(player.TakeTrace(), "start\n") << keep;
    EXPECT_EQ(player.TakeWarnings(),
              "Warning: Out of memory; the scripts are stopped and the movie is closed\n")
        << keep;
    EXPECT_FALSE(Memory::IsExhausted()) << keep;
    Memory::SetExhausted(false);
  }
  TestPlayer player({.draw = false});
  player.gc.SetHeapLimit(kLimit);
  // Under the sanitizers on a busy machine these two million pushes may take longer than a script's usual limit.
  player.PlayScript(
      "#limits 256 300\n"
      "for (var i = 0; i < 20; i++) { var a = []; for (var j = 0; j < 100000; j++) a.push(j); }"
      "trace(a.length);");
  EXPECT_EQ(player.TakeTrace(), "100000\n");
  EXPECT_EQ(player.TakeWarnings(), "");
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
