#include <gtest/gtest.h>

#include "support/test_player.h"

namespace lirra {
namespace {

// A date made for the present keeps the clock's fraction of a millisecond below version 8, and rounds it
// away from then on.
TEST(DateClass, MadeNowHoldsWholeMillisecondsFromVersion8) {
  for (const int version : {7, 8}) {
    TestPlayer player({.realtime = true, .draw = false});
    player.PlayScript(
        "var fraction = false;"
        "for (var i = 0; i < 10; i++) fraction = fraction || new Date().getTime() % 1 != 0;"
        "trace(fraction);",
        version);
    EXPECT_EQ(player.TakeTrace(), version == 8 ? "false\n" : "true\n") << version;
  }
}

}  // namespace
}  // namespace lirra
