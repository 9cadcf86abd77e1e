// Runs any bytes as the actions of a frame. The first byte chooses the content version and whether a script
// that leaves functions, objects and clips behind runs first, to give the actions something to work on.

#include <cstddef>
#include <cstdint>

#include "movie_builder/movie.h"
#include "support/isolated_player.h"

namespace {

using namespace lirra;

constexpr int kOldestVersion = 4;
constexpr int kVersionCount = 5;

constexpr char kPreamble[] = R"(
  function f(p) { try { return p.m(arguments); } finally { n++; } }
  function C() { this.m = f; super(); }
  o = new C(); a = [o, 1.5, "s"]; n = 0;
  o.valueOf = function () { removeMovieClip("/d"); return n; };
  __DuplicateClip("c", "d", 16384);
)";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const build::Bytes actions(data + 1, data + size);
  build::Movie movie({.version = kOldestVersion + data[0] % kVersionCount});
  movie.Place(1, movie.Define(build::Sprite().ShowFrame().Label("l").Script(actions)), {.name = "c"});
  if (data[0] & 0x80) movie.Script(kPreamble);
  movie.ShowFrame().Script(actions);

  static const TestHome home;
  IsolatedPlayer().Exercise(movie.Build());
  return 0;
}
