#include <gmock/gmock.h>

#include <map>

#include "stream/rtmp/rtmp_rig.h"

namespace lirra::wire {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

TEST(RtmpConnection, HeadersLeaveOutWhatHasNotChanged) {
  RtmpRig rig;
  SendQueue queue(rig.session);
  const std::string big(130, 'x');
  const std::pair<Packet, std::string> steps[] = {
      {{kAudio, "aa", 1, 100}, Bytes({0x03, 0, 0, 100, 0, 0, 2, 8, 1, 0, 0, 0}) + "aa"},
      {{kAudio, "bb", 1, 120}, Bytes({0x83, 0, 0, 20}) + "bb"},
      {{kAudio, "cc", 1, 140}, Bytes({0xC3}) + "cc"},
      {{kAudio, "d", 1, 160}, Bytes({0x43, 0, 0, 20, 0, 0, 1, 8}) + "d"},
      {{kAudio, "e", 1, 150}, FullHeader(3, kAudio, 1, 1, 150) + "e"},
      {{kData, big, 2, 0xFFFFFF},
       FullHeader(3, kData, 130, 2, 0xFFFFFF) + big.substr(2) + Bytes({0xC3, 0, 255, 255, 255}) + "xx"},
      {{kData, "", 3, static_cast<uint32_t>(-5)}, FullHeader(3, kData, 0, 3, 0)},
  };
  for (const auto& [packet, bytes] : steps) {
    queue.Push(RtmpRig::Message(packet));
    EXPECT_EQ(rig.Output(), bytes) << packet.timestamp;
  }
}

TEST(RtmpConnection, ChunkStreamsTakeTheLowestFreeId) {
  RtmpRig rig;
  std::map<uint32_t, SendQueue> queues;
  for (uint32_t id = 3; id <= 600; ++id) queues.try_emplace(id, rig.session);
  queues.erase(7);
  queues.try_emplace(7, rig.session);
  for (const uint32_t id : {7, 63, 64, 319, 320, 600}) {
    queues.at(id).Push(RtmpRig::Message({kData}));
    EXPECT_EQ(rig.Output(), FullHeader(id, kData, 0)) << id;
  }
}

TEST(RtmpConnection, SharesTheLineByWeight) {
  RtmpRig rig;
  SendQueue audio(rig.session, MediaKind::Audio), video(rig.session, MediaKind::Video),
      other(rig.session, MediaKind::Other);
  for (int i = 0; i < 900; ++i) {
    audio.Push(RtmpRig::Message({kAudio, "a", 1}));
    video.Push(RtmpRig::Message({kVideo, "v", 1}));
    other.Push(RtmpRig::Message({kData, "d", 1}));
  }
  std::map<int, int> counts;
  for (const Packet& packet : rig.Sent(909)) ++counts[packet.type];
  EXPECT_NEAR(counts[kAudio], 819, 9);
  EXPECT_NEAR(counts[kData], 81, 9);
  EXPECT_NEAR(counts[kVideo], 9, 1);
}

TEST(RtmpConnection, ChunksGrowForSoundUpToALimit) {
  RtmpRig rig;
  SendQueue audio(rig.session, MediaKind::Audio);
  for (const auto& [size, chunkSize] : {std::pair(300, 300), std::pair(5000, 1024)}) {
    const Packet sound{kAudio, std::string(size, 's'), 1};
    audio.Push(RtmpRig::Message(sound));
    EXPECT_THAT(rig.Sent(), ElementsAre(Packet{kChunkSize, U32(chunkSize)}, sound));
  }
}

TEST(RtmpConnection, AMessageCutOffByItsQueuesEndIsAbortedBeforeItsIdIsUsedAgain) {
  RtmpRig rig;
  auto first = std::make_unique<SendQueue>(rig.session);
  first->Push(RtmpRig::Message({kData, std::string(300, 'x')}));
  EXPECT_THAT(rig.Sent(1), IsEmpty());
  rig.session.output.SendAcknowledgement(1);
  first.reset();
  SendQueue second(rig.session);
  second.Push(RtmpRig::Message({kData, "next"}));
  EXPECT_THAT(rig.Sent(),
              ElementsAre(Packet{kBytesReceived, U32(1)}, Packet{kData, "next"}, Packet{kAbort, U32(3)}));
  SendQueue third(rig.session);
  third.Push(RtmpRig::Message({kData}));
  EXPECT_EQ(rig.Output(), FullHeader(3, kData, 0));
}

TEST(RtmpConnection, HoldsBackUntilThePeerAcknowledges) {
  RtmpRig rig;
  SendQueue queue(rig.session);
  queue.Push(RtmpRig::Message({kData, std::string(4000000, 'x')}));
  const size_t sent = Greeting().size() + rig.Output().size();
  EXPECT_NEAR(sent, 11 * 250000, 129);
  rig.session.output.SendAcknowledgement(5);
  EXPECT_EQ(rig.Output(), Chunks({kBytesReceived, U32(5)}));
  rig.Receive(Chunks({kBytesReceived, U32(sent)}));
  EXPECT_GT(rig.Output().size(), 1200000u);
}

TEST(RtmpConnection, TakesThePeersBandwidthByItsKindOfLimit) {
  RtmpRig rig;
  const struct {
    uint32_t asked;
    uint8_t limit;
    uint32_t announced;
  } steps[] = {{500000, 2, 500000}, {600000, 1, 0}, {700000, 2, 0},
               {400000, 1, 400000}, {5, 0, 1000},   {1000, 2, 0}};
  for (const auto& step : steps) {
    rig.Receive(Chunks({kPeerBandwidth, U32(step.asked) + Bytes({step.limit})}));
    EXPECT_EQ(rig.Output(), step.announced ? Chunks({kAckWindow, U32(step.announced)}) : "") << step.asked;
  }
}

TEST(RtmpPacing, TheAllowanceSurvivesLongSilenceAndARestartedCount) {
  constexpr uint32_t kWindow = 250000;
  const auto roomOf = [](RtmpPacing pacing) {
    int64_t room = 0;
    for (; pacing.MaySend(); room += 1000) pacing.CountSent(1000);
    return room - 1000;
  };
  RtmpPacing pacing(0);
  pacing.CountSent(4'000'000'000);
  pacing.UpdateAllowance(4'000'000'000, 20'000'000);
  EXPECT_EQ(roomOf(pacing), 11 * kWindow);
  // Four seconds' worth within one.
  pacing.CountSent(4 * kWindow);
  pacing.UpdateAllowance(4 * kWindow, 20'001'000);
  EXPECT_EQ(roomOf(pacing), 10 * kWindow + kWindow / 2);
  pacing.CountSent(2 * kWindow);
  pacing.UpdateAllowance(4 * kWindow, 20'100'000);
  EXPECT_EQ(roomOf(pacing), 10 * kWindow);
}

TEST(SendQueue, NothingOvertakesTheConnectCommandOrLeavesWithoutAStreamId) {
  RtmpRig rig(false);
  SendQueue own(rig.session), stream(rig.session, MediaKind::Other);
  rig.Receive(Greeting());
  rig.Output();
  own.Send(RtmpMessageType::Command, AsBytes("call"), RtmpRig::kStartMs);
  own.Push(RtmpRig::Message({kVideo, "of no stream"}));
  stream.Send(RtmpMessageType::Command, AsBytes("play"), RtmpRig::kStartMs);
  rig.session.SetConnectCommand(RtmpRig::Message({kCommand, "connect"}));
  EXPECT_THAT(rig.Sent(), ElementsAre(Packet{kCommand, "connect"}));
  rig.session.Accept();
  EXPECT_THAT(rig.Sent(), ElementsAre(Packet{kCommand, "call"}));

  for (const Packet& early :
       {Packet{kData, "data", 4}, Packet{kCommand, "other", 5}, Packet{kCommand, "mine", 4}})
    rig.session.Hold(RtmpRig::Message(early));
  stream.AssignStreamId(4);
  EXPECT_THAT(rig.Sent(), ElementsAre(Packet{kCommand, "play", 4}));
  EXPECT_EQ(AsText(stream.PopIncoming(RtmpMessageType::Command)->Payload()), "mine");
  EXPECT_EQ(AsText(stream.PopIncoming()->Payload()), "data");
  EXPECT_EQ(stream.PopIncoming(), nullptr);
}

TEST(SendQueue, StaleSoundIsDroppedAndAnythingElseInExcessEndsTheSession) {
  RtmpRig rig;
  SendQueue audio(rig.session, MediaKind::Audio), video(rig.session, MediaKind::Video);
  for (uint32_t i = 0; i <= 1000; ++i) audio.Push(RtmpRig::Message({kAudio, "a", 1, i}));
  EXPECT_FALSE(audio.IsDrained());
  const std::vector<Packet> sent = rig.Sent();
  ASSERT_EQ(sent.size(), 501u);
  EXPECT_EQ(sent[0].timestamp, 500u);
  EXPECT_TRUE(audio.IsDrained());

  const std::string payload(MediaMessage::kMaxSize + 1, 'v');
  EXPECT_FALSE(video.Send(RtmpMessageType::Data, AsBytes(payload), 0));
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(rig.session.HasOverflowed());
    EXPECT_TRUE(video.Send(RtmpMessageType::Data, AsBytes(payload).subspan(1), 0));
  }
  EXPECT_TRUE(rig.session.HasOverflowed());
}

}  // namespace
}  // namespace lirra::wire
