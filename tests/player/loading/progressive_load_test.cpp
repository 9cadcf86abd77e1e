#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "movie_builder/movie.h"
#include "net/loads/load_stream.h"
#include "net/security/security_context.h"
#include "player/display/display.h"
#include "player/loading/load_request.h"
#include "player/movie/movie.h"
#include "support/test_player.h"

namespace lirra {
namespace {

// Frames that trace their number and move a square, each padded with bytes that do not compress.
build::Bytes PaddedMovieFile(bool compressed) {
  build::Movie movie({.isCompressed = compressed});
  movie.Place(1, movie.Define(build::Shape::Rectangle({0, 0, 10, 10}, 0xFF0000)));
  std::mt19937 random(1);
  for (int frame = 0; frame < 4; ++frame) {
    build::Bytes padding(200);
    for (uint8_t& byte : padding) byte = random();
    movie.Raw(static_cast<TagCode>(100), padding).Move(1, {.matrix = build::At(frame * 10, 0)});
    movie.Script("trace(" + std::to_string(frame) + ");").ShowFrame();
  }
  return movie.Build();
}

TEST(ProgressiveLoad, PlaysBeforeItsEndAndEndsAsIfLoadedWhole) {
  const build::Bytes plain = PaddedMovieFile(false);
  TestPlayer whole;
  whole.Load(plain);
  whole.RunFrames(3);
  const Picture lastFrame = whole.Capture();

  for (const bool compressed : {false, true}) {
    const build::Bytes file = PaddedMovieFile(compressed);
    TestPlayer player;
    const auto feed = [&](size_t from, size_t to) {
      for (size_t i = from; i < to; ++i) player.Feed({&file[i], 1});
    };
    player.BeginLoad();
    player.Feed(std::span(file).first(3));
    feed(3, file.size() * 5 / 8);
    player.RunFrames(5);
    EXPECT_EQ(player.TakeTrace(), "0\n1\n") << "It waits at the last whole frame";
    feed(file.size() * 5 / 8, file.size());
    player.EndLoad();
    player.RunFrames(2);
    EXPECT_EQ(player.TakeTrace(), "2\n3\n");
    EXPECT_EQ(player.rootMovie->displayObject->FirstChild()->matrix.tx, 600);
    EXPECT_TRUE(std::ranges::equal(player.rootMovie->Buffer()->Bytes(), plain));
    EXPECT_TRUE(player.Capture() == lastFrame);
    EXPECT_EQ(player.TakeWarnings(), "");
  }
}

// Each frame counted on arrival fires the data event, and the end of the load fires it once more. The first
// frame's own event comes before its script has set the handler.
TEST(ProgressiveLoad, EachFrameThatArrivesIsAnnounced) {
  build::Movie movie;
  movie.Script("this.onData = function () { trace(this._framesloaded); }; stop();");
  for (int frame = 0; frame < 4; ++frame) movie.ShowFrame().Raw(static_cast<TagCode>(100), build::Bytes(100));
  const build::Bytes file = movie.Build();
  TestPlayer player({.draw = false});
  player.BeginLoad();
  for (const uint8_t& byte : file) {
    player.Feed({&byte, 1});
    player.RunFrames();
  }
  player.EndLoad();
  player.RunFrames();
  EXPECT_EQ(player.TakeTrace(), "1\n2\n3\n4\n5\n");
}

TEST(ProgressiveLoad, EveryTruncationPlaysWhatArrived) {
  TestPlayer player({.draw = false});
  for (const bool compressed : {false, true}) {
    const build::Bytes file = PaddedMovieFile(compressed);
    int lastReached = -1;
    for (size_t length = 3; length <= file.size(); length += length < 40 ? 1 : 7) {
      player.Load(std::span(file).first(length));
      player.RunFrames(3);
      EXPECT_GE(player.rootMovie->currentFrame, lastReached) << length;
      lastReached = player.rootMovie->currentFrame;
    }
    EXPECT_GE(lastReached, 2);
  }
  EXPECT_EQ(player.TakeWarnings(), "");
}

TEST(ProgressiveLoad, JudgesTheHeader) {
  const struct {
    build::Bytes file;
    ParseStatus error;
    int interval;  // 0 while the header's fields are not read.
  } cases[] = {
      {{'m', 'r', 'l', 8, 13, 0, 0, 0, 0, 0, 12, 0, 0}, ParseStatus::Corrupt, 0},
      {{'M', 'R', 'L', 8, 7, 0, 0, 0}, ParseStatus::Corrupt, 0},
      {{'M', 'R', 'L', 8, 0, 0, 0, 0x80}, ParseStatus::Corrupt, 0},
      {{'M', 'R', 'L', 8, 0xFF, 0xFF, 0xFF, 0x7F}, ParseStatus::OutOfMemory, 0},
      {{'M', 'R', 'L', 8, 8, 0, 0, 0}, ParseStatus::Ok, 0},
      {{'M', 'R', 'L', 8, 13, 0, 0, 0, 0, 0, 12, 0, 0}, ParseStatus::Ok, 83},
      {{'M', 'R', 'L', 8, 13, 0, 0, 0, 0, 0, 0, 0, 0}, ParseStatus::Ok, 1},
      // The rectangle announces 31-bit fields, which the file is too short for.
      {{'M', 'R', 'L', 8, 22, 0, 0, 0, 0xF8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, ParseStatus::Ok, 0},
  };
  for (const auto& header : cases) {
    SCOPED_TRACE(testing::PrintToString(header.file));
    TestPlayer player({.draw = false});
    player.Load(header.file);
    EXPECT_EQ(player.rootMovie->loadError, header.error);
    EXPECT_EQ(player.rootMovie->frameInterval, header.interval);
  }
}

TEST(ProgressiveLoad, DamagedCompressionFailsTheLoadButKeepsItsFrames) {
  const build::Bytes plain = PaddedMovieFile(false);
  // A stored block with the first half of the body, then a block of a type that does not exist.
  const uint16_t half = plain.size() * 5 / 8;
  build::Writer file;
  file.Chars("ZRL").Append(std::span(plain).subspan(3, 5)).U16(0x0178).U8(0).U16(half).U16(~half);
  file.Append(std::span(plain).subspan(8, half)).U8(0x07);
  TestPlayer player({.draw = false});
  player.Load(file.Data());
  player.RunFrames(4);
  EXPECT_EQ(player.TakeTrace(), "0\n1\n");
  EXPECT_EQ(player.TakeWarnings(), "Warning: Failed to parse corrupt data.\n");
  EXPECT_FALSE(player.rootMovie->load.finished);

  build::Bytes badChecksum = PaddedMovieFile(true);
  badChecksum.back() ^= 1;
  player.Load(badChecksum);
  EXPECT_EQ(player.TakeWarnings(), "");
  EXPECT_TRUE(player.rootMovie->load.finished);
}

TEST(ProgressiveLoad, UnknownDataIsWarnedAboutForEachChunk) {
  TestPlayer player({.draw = false});
  const build::Bytes file = build::Movie().Build();
  player.BeginLoad("file:///a.lrm");
  for (const uint8_t& byte : file) player.Feed({&byte, 1});
  const std::string warning = "Warning: Not a known player download type, file:///a.lrm\n";
  EXPECT_EQ(player.TakeWarnings(), warning + warning);
  EXPECT_TRUE(player.frame.rootMovieStarted);
}

TEST(ProgressiveLoad, QueryVariablesAreSetOnce) {
  build::Movie movie;
  movie.Script("trace(a + b); a = 'changed';").ShowFrame().Script("trace(a);");
  const build::Bytes file = movie.Build();
  TestPlayer player({.draw = false});
  player.BeginLoad("file:///m.lrm?a=1&b=x%20y");
  player.Feed(std::span(file).first(file.size() - 4));
  player.Feed(std::span(file).last(4));
  player.RunFrames();
  EXPECT_EQ(player.TakeTrace(), "1x y\nchanged\n");
}

// A load into a clip whose bytes the test hands over.
class FedClipLoad : public LoadStream {
 public:
  using LoadStream::LoadStream;
  bool Start() override { return CheckUrl(url.text) && Open(); }
};

// A clip that shows a loaded movie is that movie's main timeline, which is never duplicated; so no copy can
// stand, without a timeline of its own, for its parent while the movie arrives.
TEST(ProgressiveLoad, ClipStillLoadingIsNotDuplicated) {
  build::Movie child;
  child.Place(1, child.Define(build::Shape::Rectangle({0, 0, 10, 10}, 0xFF0000))).ShowFrame();
  child.Raw(static_cast<TagCode>(100), build::Bytes(200)).ShowFrame();
  const build::Bytes file = child.Build();

  build::Movie movie;
  movie.Script(
      "createEmptyMovieClip('holder', 1);"
      "onEnterFrame = function () {"
      "  if (copied || holder._totalframes != 2 || holder._framesloaded == 2) return;"
      "  copied = true;"
      "  holder.duplicateMovieClip('copy', 2);"
      "  copy._x = 50;"
      "  trace(_root._x + ' ' + copy + ' ' + eval('/copy'));"
      "};"
      "stop();");
  TestPlayer player({.draw = false});
  player.Play(movie);
  auto* load = new FedClipLoad(player);  // The task registry owns it.
  LoadRequest request;
  load->Setup(Url("file:///child.lrm"), request, ScriptValue::FromCString(player.gc, "_level0.holder", 8),
              std::nullopt, true);
  ASSERT_TRUE(load->Start());
  load->OnData(std::span(file).first(file.size() - 100));
  player.RunFrames(2);
  EXPECT_EQ(player.TakeTrace(), "0 undefined undefined\n");
  EXPECT_FALSE(player.rootMovie->displayObject->ChildAtDepth(kFirstScriptDepth + 2));
}

TEST(ProgressiveLoad, AttributesChooseTheLocalSandboxHoweverTheyAreCut) {
  for (const bool usesNetwork : {false, true}) {
    TestPlayer player({.draw = false});
    player.BeginLoad();
    for (const uint8_t& byte : build::Movie({.usesNetwork = usesNetwork}).Build()) player.Feed({&byte, 1});
    EXPECT_EQ(player.rootMovie->Context()->GetSandboxType(),
              usesNetwork ? SandboxType::LocalWithNetwork : SandboxType::LocalWithFile);
  }
}

}  // namespace
}  // namespace lirra
