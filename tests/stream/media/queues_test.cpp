#include <gmock/gmock.h>

#include "foundation/bytes/byte_reader.h"
#include "platform/clock.h"
#include "stream/media/direct_queue.h"
#include "stream/media/frame_rate_meter.h"
#include "stream/media/playback_buffer.h"
#include "stream/media/publish_queue.h"
#include "stream/media/stream_clock.h"
#include "stream/rtmp/rtmp_session.h"
#include "support/test_player.h"
#include "support/video_file_wire.h"

namespace lirra {
namespace {

MediaMessagePtr QueuedFrame(wire::FrameType type, uint32_t timestamp, size_t size = 2) {
  std::string payload = wire::Frame(type, 0).payload;
  payload.resize(size);
  return MediaMessage::Make(RtmpMessageType::Video, AsBytes(payload), timestamp, 1);
}

TEST(PublishQueue, AStalledLineLosesDisposableFramesThenPicturesThenSound) {
  using Times = std::vector<uint32_t>;
  const struct {
    uint32_t queuedMs;
    Times video, audio;
    bool overflowed;
  } cases[] = {{500, {0, 1, 2, 3, 4}, {0, 500}, false},
               {600, {0, 2, 3, 4}, {0, 600}, true},
               {800, {}, {0, 800}, true},
               {1100, {3, 4}, {}, true}};
  for (const auto& each : cases) {
    RtmpSession session;
    PublishQueue queue(session);
    queue.SetBufferTime(200);
    queue.Push(QueuedFrame(wire::kInter, 0));
    queue.Push(QueuedFrame(wire::kKey, 0));
    for (const uint32_t time : {0u, each.queuedMs})
      queue.Push(std::make_unique<MediaMessage>(RtmpMessageType::Audio, time, 1));
    uint32_t time = 0;
    for (const auto type : {wire::kDisposable, wire::kInter, wire::kKey, wire::kInter})
      queue.Push(QueuedFrame(type, ++time));

    Times video, audio;
    while (const MediaMessagePtr message = queue.Pop(MediaKind::Video)) video.push_back(message->timestamp);
    while (const MediaMessagePtr message = queue.Pop(MediaKind::Audio)) audio.push_back(message->timestamp);
    EXPECT_EQ(video, each.video) << each.queuedMs;
    EXPECT_EQ(audio, each.audio) << each.queuedMs;
    BufferEvents::Codes codes = {"NetStream.Buffer.Empty"};
    if (each.overflowed) codes.insert(codes.begin(), "NetStream.Buffer.Full");
    EXPECT_EQ(queue.TakeBufferEvents(), codes);
  }
}

TEST(PlaybackQueues, OvertakenDisposableFramesAreDropped) {
  DirectQueue queue;
  uint32_t time = 0;
  for (const auto type : {wire::kDisposable, wire::kKey, wire::kDisposable, wire::kDisposable, wire::kInter})
    queue.Push(QueuedFrame(type, time += 10));
  EXPECT_EQ(queue.Pop(MediaKind::Video, 45)->timestamp, 20u);
  EXPECT_EQ(queue.Pop(MediaKind::Video, 45)->timestamp, 40u);
  EXPECT_EQ(queue.Pop(MediaKind::Video, 45), nullptr);
}

TEST(PlaybackQueues, AHostileServerMeetsALimitAndCannotWrapTheQueuedTime) {
  TestPlayer player;
  PlaybackBuffer buffer(player);
  buffer.SetBufferTime(1000);
  buffer.Push(QueuedFrame(wire::kKey, 500));
  buffer.Push(QueuedFrame(wire::kKey, 0, 0));
  EXPECT_EQ(buffer.QueuedTime(), 1u);

  buffer.Reset(PlaybackBuffer::Intake::Accept);
  DirectQueue direct;
  for (uint32_t time = 0; time < 100; ++time) {
    buffer.Push(QueuedFrame(wire::kKey, time, 1 << 20));
    direct.Push(QueuedFrame(wire::kKey, time, 1 << 20));
  }
  EXPECT_LE(buffer.QueuedTime(), 32u);
  EXPECT_LE(direct.QueuedTime(), 32u);
  // It could never fill otherwise.
  EXPECT_THAT(buffer.TakeBufferEvents(), testing::ElementsAre("NetStream.Buffer.Full"));
}

TEST(StreamTiming, TheClockFollowsTheSoundAndCarriesOnFromIt) {
  VirtualClock wall(50000);
  StreamClock clock;
  EXPECT_EQ(clock.CurrentTime(49990), 49990u);
  clock.Set(7000);
  wall.Advance(30);
  EXPECT_EQ(clock.CurrentTime(1), 7030u);
  clock.Stop();
  EXPECT_EQ(clock.CurrentTime(50100), 7030u);
  EXPECT_EQ(clock.CurrentTime(50150), 7080u);
}

TEST(StreamTiming, FramesAtOneInstantLeaveTheRateAlone) {
  const VirtualClock wall;
  FrameRateMeter meter;
  for (int i = 0; i < 20; ++i) meter.CountFrame(true);
  EXPECT_EQ(meter.Rate(), 0);
}

}  // namespace
}  // namespace lirra
