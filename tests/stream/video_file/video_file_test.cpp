#include <gtest/gtest.h>

#include "foundation/bytes/byte_reader.h"
#include "platform/platform_paths.h"
#include "stream/video_file/memory_byte_stream.h"
#include "stream/video_file/video_file_parser.h"
#include "stream/video_file/video_file_reader.h"
#include "support/video_file_wire.h"

namespace lirra {
namespace {

using wire::FileTag, wire::Frame, wire::Packet, wire::VideoFile;
using enum wire::FrameType;
using enum wire::Type;

Packet PacketOfTag(const MediaMessage& tag) {
  return {static_cast<uint8_t>(tag.type), std::string(AsText(tag.Payload())), 0, tag.timestamp};
}

// "type@time" of the tag at which the seek lands, or "invalid" with the last time that can be sought.
std::string LandingOf(const std::vector<Packet>& tags, uint32_t target, int version) {
  MemoryByteStream bytes;
  VideoFileParser parser(bytes, version);
  EXPECT_TRUE(bytes.Append(AsBytes(VideoFile(tags))) && parser.ReadHeader());
  if (parser.Seek(target) != VideoFileParser::SeekResult::Done)
    return "invalid " + std::to_string(parser.LastSeekableTime());
  const Packet tag = PacketOfTag(*parser.ReadTag());
  return std::to_string(tag.type) + '@' + std::to_string(tag.timestamp);
}

TEST(VideoFile, SeeksLandOnTheNextKeyFrame) {
  const auto sound = [](uint32_t time) { return Packet{kAudio, "s", 0, time}; };
  const std::vector<Packet> movie = {Frame(kKey, 0),   Frame(kInter, 100),   sound(200),
                                     Frame(kKey, 200), {kVideo, "", 0, 250}, Frame(kInter, 300),
                                     Frame(kKey, 400), Frame(kInter, 500)};
  const std::vector<Packet> song = {sound(50), sound(100), sound(200)};
  const struct {
    const std::vector<Packet>& tags;
    uint32_t target;
    int version;
    std::string landing;
  } cases[] = {{movie, 0, 8, "9@0"},           {movie, 99, 8, "9@0"},    {movie, 100, 8, "8@200"},
               {movie, 100, 7, "9@200"},       {movie, 250, 8, "9@400"}, {movie, 500, 8, "invalid 400"},
               {movie, 900, 8, "invalid 400"}, {song, 0, 8, "8@50"},     {song, 199, 8, "8@100"},
               {song, 201, 8, "invalid 200"}};
  for (const auto& each : cases) EXPECT_EQ(LandingOf(each.tags, each.target, each.version), each.landing);
}

TEST(VideoFile, AFileThatArrivesByteByByteReadsLikeAWholeOne) {
  const std::vector<Packet> tags = {
      {kData, "meta"}, {kVideo, ""}, {77, "unknown"}, {kAudio, std::string(300, 'a'), 0, 0x81020304}};
  const std::string file = VideoFile(tags, "extra") + FileTag({kVideo, "cut short"}).substr(0, 15);
  for (const bool cacheInFile : {true, false}) {
    VideoFileReader reader(std::nullopt, 8);
    std::vector<Packet> read;
    for (const char byte : file) {
      ASSERT_TRUE(reader.Store(AsBytes(std::string(1, byte)), -1, cacheInFile));
      reader.AwaitIdle();
      while (const MediaMessagePtr tag = reader.PopMessage()) read.push_back(PacketOfTag(*tag));
    }
    EXPECT_EQ(read, tags);
    EXPECT_EQ(reader.BytesTotal(), -1);
    EXPECT_FALSE(reader.HasReachedEnd());

    // Everything had been read before the size was known.
    reader.FinishLoad();
    reader.AwaitIdle();
    EXPECT_TRUE(reader.HasReachedEnd());
    EXPECT_EQ(reader.BytesTotal(), std::ssize(file));
  }
}

TEST(VideoFile, ADownloadThatCannotGoToTheDiskIsKeptInMemory) {
  const PlatformPaths usual = PlatformPaths::Current();
  PlatformPaths blocked = usual;
  blocked.temp = "/dev/null/temp";
  PlatformPaths::SetCurrent(blocked);
  VideoFileReader reader(std::nullopt, 8);
  const bool stored = reader.Store(AsBytes(VideoFile({Frame(kKey, 0), Frame(kInter, 40)})), -1, true);
  PlatformPaths::SetCurrent(usual);
  ASSERT_TRUE(stored);
  reader.FinishLoad();
  reader.AwaitIdle();
  EXPECT_TRUE(reader.TakeEvents().started);
  ASSERT_TRUE(reader.PopMessage());
  ASSERT_TRUE(reader.PopMessage());
  EXPECT_TRUE(reader.HasReachedEnd());
}

TEST(VideoFile, ASeekWaitsForTheDownloadAndTheReaderStaysAFewTagsAhead) {
  VideoFileReader reader(std::nullopt, 8);
  ASSERT_TRUE(reader.Store(AsBytes(VideoFile({Frame(kKey, 0)})), -1, false));
  reader.Seek(9000);
  reader.AwaitIdle();
  EXPECT_TRUE(reader.IsSeeking());

  for (uint32_t time = 10; time < 10000; time += 10)
    ASSERT_TRUE(reader.Store(AsBytes(FileTag(Frame(kKey, time))), -1, false));
  reader.AwaitIdle();
  EXPECT_TRUE(reader.TakeEvents().seekDone);
  uint32_t time = 9000;
  for (; reader.HasMessages(); time += 10) EXPECT_EQ(reader.PopMessage()->timestamp, time);
  EXPECT_EQ(time, 9310u);
}

}  // namespace
}  // namespace lirra
