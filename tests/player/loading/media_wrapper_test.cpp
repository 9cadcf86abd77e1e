#include "player/loading/media_wrapper.h"

#include <gtest/gtest.h>

#include "movie_builder/movie.h"
#include "player/display/display.h"
#include "player/loading/load_request.h"
#include "player/loading/mp3_stream_wrapper.h"
#include "player/loading/sniff.h"
#include "player/movie/character_record.h"
#include "player/movie/movie.h"
#include "player/movie/movie_stream.h"
#include "player/movie/stream_sound_state.h"
#include "script/objects/script_object.h"
#include "support/test_player.h"

namespace lirra {
namespace {

// MPEG-1 layer III in stereo: 128 kbit/s at 44.1 kHz, and 320 kbit/s at 32 kHz.
constexpr std::pair<uint8_t, size_t> kUsualMp3Frame = {0x90, 417};
constexpr std::pair<uint8_t, size_t> kLongMp3Frame = {0xE8, 1440};

build::Bytes Mp3File(int frames, std::string_view junk = "",
                     std::pair<uint8_t, size_t> form = kUsualMp3Frame) {
  build::Writer file;
  file.Chars(junk);
  for (int i = 1; i <= frames; ++i)
    file.U8(0xFF).U8(0xFB).U8(form.first).U8(0).Append(build::Bytes(form.second - 4, i));
  return file.Data();
}

TEST(Sniff, TellsKindsByTheirFirstBytes) {
  const auto bytes = [](std::string_view text) { return build::Bytes(text.begin(), text.end()); };
  EXPECT_TRUE(Sniff::IsMovieOrText(bytes("zrl")) && Sniff::IsMovieOrText(bytes("<?x")));
  EXPECT_FALSE(Sniff::IsMovieOrText(bytes("<?")) || Sniff::IsGif(bytes("gif89a")) ||
               Sniff::IsPng(bytes("\x89PNG\r\n\x1A")));
  EXPECT_TRUE(Sniff::IsMp3(Mp3File(1)));
  EXPECT_FALSE(Sniff::IsMp3(Mp3File(2, "riff")));
  EXPECT_FALSE(Sniff::IsMp3(std::span<const uint8_t>(Mp3File(2)).first(420)));
  EXPECT_EQ(Sniff::FindFirstMp3Frame(Mp3File(2, "\xFF\xFB\x90.junk")), 8u);
}

TEST(MediaWrapper, ImageOutlineClosesAlsoWhenItsEdgesMustBeSplit) {
  for (const int width : {1, 3276, 3277, 65535}) {
    TestPlayer player({.draw = false, .windowSize = Point{10, 10}});
    ASSERT_TRUE(player.Load(MediaWrapper::WrapImage(build::Bytes{'?'}, {width, 2}, 7).Bytes()));
    EXPECT_EQ(player.rootMovie->version, 7);
    EXPECT_EQ(player.rootMovie->frameRect, (Rect{0, width * 20, 0, 40}));
    MovieStream shape(player.rootMovie->displayObject->FirstChild()->character->body);
    shape.Skip(23);  // The styles.
    ASSERT_EQ(shape.ReadUBits(6), 0b000101u);
    const int moveBits = shape.ReadUBits(5);
    const Point start = {shape.ReadSBits(moveBits), shape.ReadSBits(moveBits)};
    ASSERT_EQ(shape.ReadUBits(2), 2u);
    Point pen = start;
    bool passedOrigin = false;
    while (shape.ReadUBits(2) == 0b11) {
      const int bits = shape.ReadUBits(4) + 2;
      int32_t& coordinate = shape.ReadUBits(2) ? pen.y : pen.x;
      coordinate += shape.ReadSBits(bits);
      passedOrigin |= pen == Point{0, 0};
    }
    EXPECT_EQ(start, (Point{width * 20, 40}));
    EXPECT_TRUE(pen == start && passedOrigin) << width;
  }
}

TEST(Mp3StreamWrapper, WrapsEveryFrameHoweverTheFileIsCut) {
  for (const auto& form : {kUsualMp3Frame, kLongMp3Frame}) {
    const build::Bytes file = Mp3File(20, "junk\xFF", form);
    for (const size_t chunk : {size_t{1}, size_t{1000}, file.size()}) {
      Mp3StreamWrapper wrapper(8);
      build::Bytes movie;
      for (size_t at = 0; at < file.size(); at += chunk) {
        const auto output = wrapper.Wrap(std::span(file).subspan(at, std::min(chunk, file.size() - at)),
                                         [](auto) { return true; });
        movie.insert(movie.end(), output.writer.Bytes().begin(), output.writer.Bytes().end());
      }
      MovieStream stream(movie, 17);
      EXPECT_EQ(stream.ReadU16() >> 8, form == kUsualMp3Frame ? 38 : 27);
      EXPECT_EQ(stream.ReadU16(), 1000);
      int blocks = 0;
      for (TagCode code; (code = stream.ReadTagHeader()) != TagCode::Incomplete; stream.SkipToTagEnd()) {
        if (code != TagCode::StreamBlock) continue;
        ASSERT_EQ(stream.TagBytesLeft(), static_cast<int>(4 + form.second));
        EXPECT_EQ(movie[stream.TagEnd() - 1], blocks++) << "The first block is silent";
      }
      EXPECT_EQ(blocks, 21) << chunk;
    }
  }
}

class SoundLoad : public testing::Test {
 protected:
  Movie& Load(const build::Bytes& file, bool streaming) {
    player.PlayScript("sound = {onLoad: function (ok) { trace(ok); }};");
    LoadRequest request;
    request.url = player.WriteFile("sound.mp3", file);
    request.target = "_level0";
    request.kind = {.libraryMovie = true, .streamSound = streaming, .sound = true};
    request.targetObject = player.rootMovie->scriptObject->Get("sound").ObjectOrNull();
    player.DispatchUrlRequest(request, nullptr);
    return *player.libraryChain;
  }

  TestPlayer player{{.draw = false}};
};

TEST_F(SoundLoad, EventSoundStartsAtItsFirstFrame) {
  const CharacterRecord* record = Load(Mp3File(3, "ID3 junk"), false).FindCharacter(kWrappedSoundId);
  EXPECT_EQ(player.TakeTrace(), "true\n");
  ASSERT_TRUE(record);
  const SoundInfo& info = record->As<SoundCharacter>()->info;
  EXPECT_EQ(std::tuple(info.format.bits, info.samples, info.data.size()),
            std::tuple(0x2F, 3 * 1152u, 3 * 417u));
}

TEST_F(SoundLoad, StreamingSoundBecomesAFrameForEachBlock) {
  const Movie& movie = Load(Mp3File(30), true);
  EXPECT_EQ(player.TakeTrace(), "true\n");
  EXPECT_EQ(movie.framesLoaded, 29);
  EXPECT_EQ(movie.BytesLoaded(), 30 * 417);
  EXPECT_FALSE(movie.displayObject);
  ASSERT_TRUE(movie.StreamSoundIfAny());
  EXPECT_EQ(movie.StreamSoundIfAny()->Format().samples, 1152u);
}

TEST_F(SoundLoad, FailsWithoutASoundAndNeverRunsAMovie) {
  build::Movie movie;
  movie.Script("trace('movie');");
  for (const build::Bytes& file : {movie.Build(), build::Bytes(100, 'x')}) {
    for (const bool streaming : {false, true}) {
      EXPECT_FALSE(Load(file, streaming).HoldsData());
      EXPECT_EQ(player.TakeTrace(), "false\n");
    }
  }
}

}  // namespace
}  // namespace lirra
