#include <gmock/gmock.h>

#include "stream/rtmp/rtmp_rig.h"

namespace lirra::wire {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

TEST(RtmpHandshake, SendsItsBlockAndEchoesThePeersWithItsTimeOfArrival) {
  RtmpRig rig(false);
  const std::string own = rig.Output();
  ASSERT_EQ(own.size(), 1537u);
  // 5000 is 0x1388; 0x88 * 117 + 1 ends in 0x29, and 0x29 * 117 + 1 in 0xBE.
  EXPECT_EQ(own.substr(0, 13), Bytes({3, 0, 0, 0x13, 0x88, 0, 0, 0, 0, 0x29, 0, 0xBE, 0}));

  rig.Receive('\3' + std::string(1000, 'p'));
  rig.clock.Advance(70);
  EXPECT_EQ(rig.Output(), "");
  rig.Receive(std::string(536, 'p'));
  EXPECT_EQ(rig.Output(), "pppp" + U32(70) + std::string(1528, 'p'));

  rig.Receive(U32(5000) + U32(30) + std::string(1528, '?'));
  EXPECT_EQ(rig.session.output.Line().roundTripMs, 40);
  EXPECT_EQ(rig.session.output.Line().bytesPerSecond, 51200 + 10 * 51);
}

TEST(RtmpHandshake, RefusesOtherVersions) {
  for (const uint8_t version : {0, 2, 4, 255}) {
    RtmpRig rig(false);
    rig.Receive(Bytes({version}));
    EXPECT_FALSE(rig.reader.Ok());
  }
}

TEST(RtmpReader, JoinsInterleavedChunksWhateverPiecesTheyArriveIn) {
  const std::string a(128, 'a'), b(128, 'b');
  const std::string input = Bytes({0x00, 5, 0, 0, 10, 0, 1, 44, 20, 1, 0, 0, 0}) + a +  // Chunk stream 69.
                            Bytes({0x01, 0, 1, 255, 255, 255, 0, 0, 130, 9, 2, 0, 0, 0, 1, 0, 0, 0}) +
                            b +  // 320, extended.
                            Bytes({0xC0, 5}) + a + Bytes({0xC1, 0, 1, 1, 0, 0, 0}) + "bb" + Bytes({0xC0, 5}) +
                            a.substr(84) + Chunks({kChunkSize, U32(256)}) +
                            Bytes({0x40, 5, 0, 0, 7, 0, 1, 0, 8}) + a + a +  // A new size and type,
                            Bytes({0x80, 5, 0, 0, 3}) + b + b +              // a new delta,
                            Bytes({0xC0, 5}) + a + b +                       // and the same again.
                            FullHeader(4, kData, 0, 3, 99);
  for (const size_t pieceSize : {1, 2, 7, 17, 4096}) {
    RtmpRig rig;
    EXPECT_THAT(
        rig.Receive(input, pieceSize),
        ElementsAre(Packet{kVideo, b + "bb", 2, 0x1000000}, Packet{kCommand, std::string(300, 'a'), 1, 10},
                    Packet{kAudio, a + a, 1, 17}, Packet{kAudio, b + b, 1, 20}, Packet{kAudio, a + b, 1, 23},
                    Packet{kData, "", 3, 99}))
        << pieceSize;
  }
}

TEST(RtmpReader, AMessageKeepsItsFirstSizeUntilItIsAborted) {
  RtmpRig rig;
  const std::string start = FullHeader(3, kData, 130) + std::string(128, 'x');
  EXPECT_THAT(rig.Receive(start + FullHeader(3, kData, 5) + "yz"),
              ElementsAre(Packet{kData, std::string(128, 'x') + "yz"}));
  EXPECT_THAT(
      rig.Receive(start + Chunks({kAbort, U32(3)}) + Chunks({kAbort, U32(70000)}) + Chunks({kData, "new"})),
      ElementsAre(Packet{kData, "new"}));
}

TEST(RtmpReader, AnswersPingsAndPassesOnStreamEvents) {
  RtmpRig rig;
  for (const int code : {0, 3, 4, 6, 7, 31}) rig.Receive(Chunks(Event(code, 0xCAFE)));
  EXPECT_THAT(rig.events, ElementsAre(std::pair(0, 0xCAFEu), std::pair(4, 0xCAFEu)));
  EXPECT_THAT(rig.Sent(), ElementsAre(Event(7, 0xCAFE)));
}

TEST(RtmpReader, AcknowledgesEachHalfWindow) {
  RtmpRig rig;
  const std::string flood = Chunks({kVideo, std::string(200000, 'v'), 1});
  const size_t room = 125000 - Greeting().size();
  rig.Receive(flood.substr(0, room));
  EXPECT_THAT(rig.Sent(), IsEmpty());
  rig.Receive(flood.substr(room, 1));
  EXPECT_THAT(rig.Sent(), ElementsAre(Packet{kBytesReceived, U32(125001)}));

  rig.Receive(flood.substr(room + 1) + Chunks({kAckWindow, U32(1000)}));
  EXPECT_THAT(rig.Sent(), ElementsAre(Packet{kBytesReceived, U32(Greeting().size() + flood.size() + 16)}));
}

TEST(RtmpReader, StopsAtABreachOfTheProtocol) {
  std::string unfinished, pings;
  for (uint32_t id = 3; id < 1000; ++id)
    unfinished += FullHeader(id, kVideo, 1 << 20) + std::string(128, 'v');
  for (int i = 0; i < 140000; ++i) pings += Chunks(Event(6, 1));
  const std::pair<const char*, std::string> cases[] = {
      {"too large", FullHeader(3, kVideo, 10485761)},
      {"chunk size 0", Chunks({kChunkSize, U32(0)})},
      {"negative chunk size", Chunks({kChunkSize, U32(0x80000000)})},
      {"short count", Chunks({kBytesReceived, U24(1)})},
      {"bandwidth without its limit", Chunks({kPeerBandwidth, U32(5000)})},
      {"short ping", Chunks({kEvent, U16(6) + U16(1)})},
      {"empty event", Chunks({kEvent})},
      {"command as control", FullHeader(2, kCommand, 4) + "abcd"},
      {"many large messages begun", unfinished},
      {"pings whose answers are never read", pings},
  };
  for (const auto& [name, bytes] : cases) {
    RtmpRig rig;
    EXPECT_THAT(rig.Receive(bytes + Chunks({kData, "after"})), IsEmpty()) << name;
    EXPECT_FALSE(rig.reader.Ok()) << name;
  }
}

TEST(RtmpReader, TheLimitOnMemoryCountsOnlyUnfinishedMessages) {
  RtmpRig rig;
  const std::string largest = Chunks({kVideo, std::string(10485760, 'v')}, 1 << 20);
  rig.Receive(Chunks({kChunkSize, U32(1 << 20)}));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(rig.Receive(largest, 4096).size(), 1u);
}

}  // namespace
}  // namespace lirra::wire
