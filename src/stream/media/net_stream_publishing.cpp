// What a stream that publishes sends: its microphone's sound, its camera's pictures and its script's data.

#include <utility>

#include "platform/clock.h"
#include "player/player.h"
#include "sound/microphone/microphone.h"
#include "sound/microphone/microphone_list.h"
#include "stream/amf/amf_writer.h"
#include "stream/connection/status_report.h"
#include "stream/media/net_stream.h"
#include "video/camera/camera.h"
#include "video/camera/camera_list.h"

namespace lirra {

void NetStream::AttachMicrophone(ScriptObject* object) {
  Microphone* microphone = object ? player_.microphones->FindByScriptObject(object) : nullptr;
  if ((microphone || !object) && microphone != microphone_) {
    if (microphone_) {
      microphone_->RemovePublisher(*this);
      EndSound();
    }
    microphone_ = microphone;
    if (microphone) microphone->AddPublisher(*this, microphone_);
  }
  publishClock_.Stop();
}

// An empty message tells the listeners not to wait for more.
void NetStream::EndSound() {
  if (mode_ != Mode::Publishing) return;
  Publish(std::make_unique<MediaMessage>(RtmpMessageType::Audio, Clock::Now31()));
  RestartClock(false);
}

void NetStream::AttachCamera(ScriptObject* object, int32_t snapshotIntervalMs) {
  Camera* const current = cameraAttachment_.camera;
  Camera* camera = object ? player_.cameras->FindByScriptObject(object) : nullptr;
  if ((object && !camera) || camera == current) return;
  if (current) current->RemovePublisher(*this);

  // A camera that stops tells its script, which may have changed anything.
  if (cameraAttachment_.camera) return;
  camera = object ? player_.cameras->FindByScriptObject(object) : nullptr;
  cameraAttachment_.snapshotIntervalMs = camera ? snapshotIntervalMs : 0;
  if (camera) camera->AddPublisher(*this);
}

void NetStream::SendData(std::span<const ScriptValue> values) {
  if (mode_ != Mode::Publishing || values.empty()) return;
  AmfWriter writer(player_);
  writer.WriteValues(values);
  if (!writer.Ok() || !commandQueue_.Send(RtmpMessageType::Data, writer.Bytes(), ClockTimeAt(Clock::Now31())))
    return SendStatus(kCallFailed);
  RestartClock(false);
}

void NetStream::PublishAudio(const MediaMessage& message) {
  if (mode_ != Mode::Publishing || streamId_ == 0) return;
  message.Size() > 0 ? publishClock_.Set(message.timestamp) : publishClock_.Stop();
  if (MediaMessagePtr copy = message.Clone()) Publish(std::move(copy));
  RestartClock(false);
}

bool NetStream::CanPublishVideo() const {
  return mode_ == Mode::Publishing && streamId_ != 0 && (publishQueue_.IsActive() || videoQueue_.IsDrained());
}

void NetStream::Publish(MediaMessagePtr message) {
  message->streamId = streamId_;
  if (publishQueue_.IsActive()) return publishQueue_.Push(std::move(message));
  SendQueue& queue = message->Kind() == MediaKind::Audio ? audioQueue_ : videoQueue_;
  queue.Push(std::move(message));
}

// It would be overtaken by what goes through the publish queue from now on.
void NetStream::DropUnbufferedMedia() {
  if (mode_ != Mode::Publishing || !publishQueue_.IsActive()) return;
  audioQueue_.ClearOutgoing();
  videoQueue_.ClearOutgoing();
}

void NetStream::RestartClock(bool countFrame) {
  playback_.SetTime(static_cast<double>(Clock::NowMs() - publishStartMs_) / 1000);
  if (countFrame) frameRate_.CountFrame(true);
}

}  // namespace lirra
