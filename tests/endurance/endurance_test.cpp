// An hour of a busy movie on the virtual clock: it loads and unloads a child movie, plays sounds and video,
// builds and drops script objects, clips, drawings, XML and text, and reads data from files. Afterwards the
// memory it uses has to be where it was early in the hour, and none may be left once the player is gone.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "foundation/gc/gc.h"
#include "foundation/memory.h"
#include "support/test_player.h"
#include "video/moving_scene.h"
#include "video/writers/screen_encoder.h"

namespace lirra {
namespace {

constexpr int kFrameRate = 12;
constexpr int kReelWidth = 64, kReelHeight = 48, kReelFrames = 24;

// A clip of screen video that loops over the reel's frames, with a key frame every eight.
build::Id DefineReel(build::Movie& movie) {
  const build::Id video = movie.Define(build::Video{3, kReelWidth, kReelHeight, kReelFrames, 0});
  screen::Encoder encoder({.codec = 3, .width = kReelWidth, .height = kReelHeight, .blockWidth = 32});
  build::Sprite reel;
  reel.Place(1, video, {.name = "screen"});
  for (int frame = 0; frame < kReelFrames; ++frame) {
    movie.VideoFrame(video, frame,
                     encoder.Encode(MovingScene(kReelWidth, kReelHeight, frame), frame % 8 == 0));
    if (frame > 0) reel.Move(1, {.ratio = static_cast<uint16_t>(frame)});
    reel.ShowFrame();
  }
  return movie.Define(reel);
}

// What the main movie loads into its holder every other second.
build::Movie ChildMovie() {
  build::Movie child({.version = 8, .width = 200, .height = 200, .frameRate = kFrameRate});
  const build::Id box = child.Define(build::Shape::Rectangle({0, 0, 30, 30}, 0x3366CC));
  const build::Id spinner = child.Define(build::Sprite()
                                             .Place(1, box)
                                             .Script("this._rotation += 15;")
                                             .ShowFrame()
                                             .Script("this._x = (this._x + 3) % 150;")
                                             .ShowFrame());
  child.Place(1, spinner, {.name = "spinner", .matrix = build::At(20, 20)});
  child.Place(2, DefineReel(child), {.name = "reel", .matrix = build::At(100, 100)});
  child.Script(
      "_level0.childStarts++;"
      "var notes = [];"
      "for (var i = 0; i < 50; i++) notes.push({index: i, label: 'note ' + i});"
      "this.createTextField('caption', 10, 0, 150, 200, 40);"
      "caption.html = true;"
      "caption.htmlText = '<p>child <b>' + notes.length + '</b> notes</p>';"
      "this.onEnterFrame = function() { caption.text = 'frame ' + notes[notes.length - 1].label; };");
  child.ShowFrame();
  return child;
}

build::Movie MainMovie() {
  build::Movie movie({.version = 8, .width = 200, .height = 200, .frameRate = kFrameRate});
  movie.Export("beep", movie.Define(build::Sound::Tone(660, 0.25, 8000, 22050)));
  movie.Place(1, movie.Define(build::Sprite()), {.name = "holder"});
  movie.Place(2, DefineReel(movie), {.name = "reel", .matrix = build::At(0, 120)});
  movie.Script(R"(
    var second = 0, bytesRead = 0, parsed = 0, childStarts = 0, beeps = 0;
    function everySecond() {
      second++;
      if (second % 2 == 1) holder.loadMovie("child.lrm"); else holder.unloadMovie();

      var beep = new Sound();
      beep.attachSound("beep");
      beep.onSoundComplete = function() { beeps++; };
      beep.start();

      var doc = new XML("<list><item id='" + second + "'>one</item><item>two</item></list>");
      parsed += doc.firstChild.childNodes.length + doc.toString().length;

      var sketch = _root.createEmptyMovieClip("sketch", 5);
      sketch.beginFill(0xCC3300, 80);
      sketch.moveTo(0, 0);
      for (var i = 1; i < 20; i++) sketch.lineTo(i * 5, (i % 2) * 40);
      sketch.endFill();
      if (second % 3 == 0) sketch.removeMovieClip();

      var copies = [];
      for (var j = 0; j < 200; j++) copies.push({n: j, text: "copy " + j, inner: [j, j * 2]});
      copies.sort(function(a, b) { return b.n - a.n; });

      var data = new LoadVars();
      data.onData = function(text) { bytesRead += text.length; };
      data.load("data.txt");

      if (second % 600 == 0) trace([second / 60, childStarts, beeps, bytesRead, parsed]);
    }
    setInterval(everySecond, 1000);
  )");
  movie.ShowFrame();
  return movie;
}

struct Sample {
  size_t pooledBytes;
  size_t collectorBlocks;
  size_t residentBytes;
};

size_t ResidentBytes() {
  size_t pages = 0, resident = 0;
  if (FILE* file = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(file, "%zu %zu", &pages, &resident) != 2) resident = 0;
    std::fclose(file);
  }
  return resident * 4096;
}

// The sanitizers keep freed memory away from reuse for a while, so the process grows under them.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kResidentSizeIsMeaningful = false;
#else
constexpr bool kResidentSizeIsMeaningful = true;
#endif

TEST(Endurance, AnHourOfLoadingSoundVideoAndScriptsEndsAtFlatMemoryAndNoLeaks) {
  ASSERT_EQ(Memory::LeakReport(), "No leaks!\n");
  std::vector<Sample> samples;
  std::string trace;
  {
    TestPlayer player;
    player.WriteFile("child.lrm", ChildMovie());
    player.WriteFile("data.txt", "name=value&count=12");
    player.Play(MainMovie());
    for (int minute = 1; minute <= 60; ++minute) {
      player.RunFor(60 * 1000);
      player.gc.Collect();
      samples.push_back({Memory::BytesInUse(), player.gc.BlockCount(), ResidentBytes()});
      std::printf("minute %2d: %zu pooled bytes, %zu collector blocks, %zu KB resident\n", minute,
                  samples.back().pooledBytes, samples.back().collectorBlocks,
                  samples.back().residentBytes >> 10);
    }
    trace = player.TakeTrace();
    EXPECT_EQ(player.TakeWarnings(), "");
  }
  // Each line: minutes of timer calls, child movies started, sounds completed, bytes of data read, and a sum
  // over the parsed XML. An interval runs at the first frame after it is due, so it falls a little behind.
  EXPECT_EQ(trace,
            "10,300,599,11381,33492\n20,600,1199,22781,67293\n30,900,1799,34181,101493\n"
            "40,1200,2399,45581,135693\n50,1500,2999,56981,169893\n");

  // The first minutes fill caches and pools; from then on nothing may grow.
  auto most = [&](int from, int to, auto field) {
    size_t result = 0;
    for (int i = from; i < to; ++i) result = std::max(result, samples[i].*field);
    return result;
  };
  const size_t settledBytes = most(5, 15, &Sample::pooledBytes);
  const size_t settledBlocks = most(5, 15, &Sample::collectorBlocks);
  EXPECT_LE(most(45, 60, &Sample::pooledBytes), settledBytes + settledBytes / 20 + 65536);
  EXPECT_LE(most(45, 60, &Sample::collectorBlocks), settledBlocks + settledBlocks / 20 + 4);
  if (kResidentSizeIsMeaningful) {
    const size_t settledResident = most(5, 15, &Sample::residentBytes);
    EXPECT_LE(most(45, 60, &Sample::residentBytes), settledResident + settledResident / 10);
  }
  EXPECT_EQ(Memory::LeakReport(), "No leaks!\n");
}

}  // namespace
}  // namespace lirra
