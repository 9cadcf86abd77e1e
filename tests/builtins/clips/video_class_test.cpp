#include <gtest/gtest.h>

#include "movie_builder/media.h"
#include "movie_builder/movie.h"
#include "support/test_player.h"

namespace lirra {
namespace {

TEST(VideoClass, KeepsItsSettingsWithinTheirRangeAndAnswersOnlyOnVideos) {
  TestPlayer player;
  build::Movie movie;
  movie.Place(1, movie.Define(build::Video{.width = 32, .height = 24}), {.name = "screen"});
  movie.Script(R"(
    trace([screen.width, screen.height, screen.smoothing, screen.deblocking, screen instanceof Video]);
    screen.width = 5;
    screen.smoothing = true;
    screen.deblocking = 9;
    trace([screen.width, screen.smoothing, screen.deblocking]);
    screen.deblocking = -1;
    screen.smoothing = 0;
    trace([screen.deblocking, screen.smoothing, screen.attachVideo(null), screen.clear()]);
    screen.deblocking = 2.9;
    var plain = {clear: screen.clear, attach: screen.attachVideo};
    var clip = createEmptyMovieClip("clip", 1);
    trace([screen.deblocking, plain.clear(), plain.attach(null), clip.attachVideo(null), typeof clip.width]);
    stop();
  )");
  player.Play(movie);
  EXPECT_EQ(player.TakeTrace(),
            "0,0,false,0,true\n"
            "0,true,7\n"
            "0,false,undefined,undefined\n"
            "2,undefined,undefined,undefined,undefined\n");
}

}  // namespace
}  // namespace lirra
