// What a stream that plays does in each frame.

#include <utility>

#include "player/player.h"
#include "render/display_object.h"
#include "script/objects/make_value.h"
#include "stream/connection/net_connection.h"
#include "stream/media/file_playback.h"
#include "stream/media/net_stream.h"
#include "video/video_decoder.h"

namespace lirra {
namespace {

constexpr int kPicturesPerFrame = 21;
// Data must not be able to work the stream that carries it.
constexpr std::string_view kReservedStreamNames[] = {"publish",     "play", "receiveAudio", "receiveVideo",
                                                     "pause",       "seek", "close",        "attachAudio",
                                                     "attachVideo", "send", "call",         "onStatus"};

}  // namespace

// ---- Files ----

void NetStream::OnProgressiveData(std::span<const uint8_t> bytes, int64_t expectedTotal,
                                  std::string_view source) {
  if (!file_ || bytes.empty()) return;
  const std::shared_ptr<NetStream> self = shared_from_this();
  sourceUrl_ = source;
  if (file_->Store(bytes, expectedTotal)) return;
  // With a piece missing, the rest of the file would be of no use.
  Close();
  SendStatus({"NetStream.Play.Failed", StatusLevel::Error});
}

void NetStream::OnProgressiveEnd() {
  if (file_) file_->Reader().FinishLoad();
}

int64_t NetStream::BytesLoaded() const { return file_ ? file_->Reader().BytesLoaded() : 0; }
int64_t NetStream::BytesTotal() const { return file_ ? file_->Reader().BytesTotal() : 0; }

void NetStream::DeliverStatus() {
  if (!file_) return;
  const std::shared_ptr<NetStream> self = shared_from_this();
  const uint32_t closeCount = closeCount_;
  const auto report = [&](const StatusReport& status) {
    if (closeCount == closeCount_) SendStatus(status);
  };
  const VideoFileReader::Events events = file_->TakeEvents();
  if (events.started) report({"NetStream.Play.Start"});
  if (events.notFound) report({"NetStream.Play.StreamNotFound", StatusLevel::Error});
  if (events.seekInvalid) {
    const std::string seconds = player_.ValueToText(MakeValue(player_, *events.seekInvalid / 1000.0));
    report({.code = "NetStream.Seek.InvalidTime", .level = StatusLevel::Error, .details = seconds});
  }
  if (events.seekDone) {
    playback_.Buffer().AllowDataWhilePaused();
    report({"NetStream.Seek.Notify"});
  }
  if (closeCount == closeCount_ && file_->Feed(playback_.Buffer())) report({"NetStream.Play.Stop"});
}

// ---- Data and pictures ----

bool NetStream::ServiceData() {
  ScriptObject* object = object_.Get();
  const MediaMessagePtr message = object ? playback_.PopData(paused_) : nullptr;
  if (message) NetConnection::InvokeFromMessage(*object, message->Payload(), kReservedStreamNames);
  return message != nullptr;
}

bool NetStream::ServiceFrame() {
  const auto standsStill = [this] { return paused_ && file_ && !owesPicture_; };
  if (standsStill()) return false;
  const std::shared_ptr<NetStream> self = shared_from_this();
  if (BufferTime() != 0) SendBufferEvents(playback_.Buffer().TakeBufferEvents());
  playback_.ServiceAudio();
  const bool shown = !standsStill() && ShowDuePicture();
  GiveRecordingItsBuffer();
  SendBufferEvents(publishQueue_.TakeBufferEvents());
  return shown;
}

// Frames that have been overtaken are decoded all the same, for the sake of those that build on them.
bool NetStream::ShowDuePicture() {
  const bool onlyOne = paused_ && version_ >= 8 && BufferTime() != 0;
  MediaMessagePtr picture;
  std::optional<uint32_t> timestamp;
  for (int taken = 0; taken < (onlyOne ? 1 : kPicturesPerFrame); ++taken) {
    MediaMessagePtr next = playback_.PopVideo();
    if (!next) break;
    timestamp = next->timestamp;
    if (FrameTypeOf(*next) == VideoFrameType::None) continue;
    if (picture) DeliverVideo(*picture, false);
    picture = std::move(next);
  }
  playback_.NotePictureTime(timestamp);
  frameRate_.CountFrame(picture != nullptr);
  if (!picture) return false;
  if (std::exchange(owesPicture_, false) && paused_) playback_.Buffer().SetWallClock(picture->timestamp);
  return DeliverVideo(*picture, true);
}

bool NetStream::DeliverVideo(const MediaMessage& message, bool draw) {
  DisplayObject* first = viewers_.First();
  if (!first) return false;
  const VideoCodec codec = CodecOf(message.Payload()[0]);
  videoCodecId_ = static_cast<int>(codec);
  if (!decoder_ || !decoder_->Supports(codec)) decoder_ = VideoDecoder::Create(codec);
  if (!decoder_) return false;
  const bool decoded = decoder_->DecodeStreamFrame(draw ? first : nullptr, message, true);
  for (DisplayObject* video : viewers_) {
    if (decoded && draw && video != first) decoder_->ShowPicture(*video, true);
    video->Invalidate();
  }
  return true;
}

}  // namespace lirra
