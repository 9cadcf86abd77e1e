// A stream's life, its commands and its reports.

#include "stream/media/net_stream.h"

#include <algorithm>
#include <utility>

#include "net/security/security_scope.h"
#include "platform/clock.h"
#include "player/player.h"
#include "script/objects/script_object.h"
#include "sound/microphone/microphone.h"
#include "stream/amf/amf_marker.h"
#include "stream/connection/net_connection.h"
#include "stream/connection/server_command.h"
#include "stream/media/file_playback.h"
#include "stream/rtmp/amf_buffer.h"
#include "stream/transport/net_connection_transport.h"
#include "video/camera/camera.h"

namespace lirra {
namespace {

// A recording arrives faster than it plays, so it cannot do without a buffer.
constexpr uint32_t kLeastRecordingBufferMs = 100;

uint32_t SaturatedMs(double ms) {
  return ms > 0 ? static_cast<uint32_t>(std::min<double>(ms, INT32_MAX)) : 0;
}

ScriptValue ArgumentAt(std::span<const ScriptValue> arguments, size_t index) {
  return index < arguments.size() ? arguments[index] : ScriptValue::Undefined();
}

bool IsTheBoolean(ScriptValue value, bool flag) { return value.IsBoolean() && value.AsBool() == flag; }

}  // namespace

NetStream::NetStream(ScriptObject& object, NetConnection& connection)
    : player_(object.GetPlayer()),
      object_(&object),
      version_(player_.CurrentContentVersion()),
      connection_(connection.shared_from_this()),
      audioQueue_(connection.Transport().session, MediaKind::Audio),
      videoQueue_(connection.Transport().session, MediaKind::Video),
      commandQueue_(connection.Transport().session, MediaKind::Other),
      playback_(player_),
      publishQueue_(connection.Transport().session) {
  if (!connection.IsLocal()) sourceUrl_ = connection.UrlText();
  connection.Transport().AddStream(*this);
}

NetStream::~NetStream() {
  NetConnectionTransport& transport = connection_->Transport();
  transport.RemoveStream(*this);
  if (microphone_) microphone_->RemovePublisher(*this);
  if (cameraAttachment_.camera) cameraAttachment_.camera->ForgetPublisher(*this);
  file_.reset();
  SendPlainCommand(transport.queue, "deleteStream", streamId_);
}

void NetStream::BindId(uint32_t streamId) {
  streamId_ = streamId & MediaMessage::kMaxStreamId;
  for (SendQueue* queue : {&audioQueue_, &videoQueue_, &commandQueue_}) queue->AssignStreamId(streamId_);
  AnnounceBufferTime();
}

void NetStream::Close() {
  const bool wasActive = mode_.exchange(Mode::Idle) != Mode::Idle;
  ++closeCount_;
  file_.reset();
  ClearQueues(Intake::Discard);
  if (wasActive) SendPlainCommand(commandQueue_, "closeStream");
  playback_.SetTime(0);
  playback_.Buffer().SetAudioCodec(0);
  SetPaused(false);
  frameRate_ = {};
  decoder_.reset();
  videoCodecId_ = 0;
}

void NetStream::ClearQueues(Intake intake) {
  playback_.Clear(intake);
  publishQueue_.Reset();
}

// It makes no script value, since the collector may be what is ending the stream.
void NetStream::SendPlainCommand(SendQueue& queue, std::string_view name, std::optional<double> argument) {
  if (!connection_->HasServer()) return;
  AmfBuffer bytes;
  const auto writeMarker = [&](AmfMarker marker) { bytes.WriteU8(static_cast<uint8_t>(marker)); };
  const auto writeNumber = [&](double number) {
    writeMarker(AmfMarker::Number);
    bytes.WriteDouble(number);
  };
  writeMarker(AmfMarker::String);
  bytes.WriteString(name);
  writeNumber(0);
  writeMarker(AmfMarker::Null);
  if (argument) writeNumber(*argument);
  if (bytes.Ok()) queue.Send(RtmpMessageType::Command, bytes.Bytes(), Clock::Now31());
}

// ---- Commands ----

bool NetStream::RunCommand(ScriptValue name, ScriptValue responder, std::span<const ScriptValue> arguments) {
  const std::string text = name.IsString() ? player_.ValueToText(name) : std::string();
  if (connection_->IsLocal()) return RunFileCommand(text, arguments);
  PrepareServerCommand(text, arguments);
  connection_->SendCommand(commandQueue_, name, responder, arguments);
  return false;
}

bool NetStream::RunFileCommand(std::string_view name, std::span<const ScriptValue> arguments) {
  const ScriptValue first = ArgumentAt(arguments, 0), second = ArgumentAt(arguments, 1);
  if (name == "play" && first.IsString()) {
    PlayFile(player_.ValueToText(first), !second.IsNumber() || second.AsNumber() != 0);
    return true;
  }
  if (!file_) return false;
  if (name == "seek" && first.IsNumber() && first.AsNumber() > -1) SeekFile(SaturatedMs(first.AsNumber()));
  if (name == "pause") Pause(first);
  return false;
}

void NetStream::PlayFile(std::string_view name, bool cacheInFile) {
  ++closeCount_;
  file_.reset();
  ChangeBufferTime(std::max(BufferTime(), kLeastRecordingBufferMs));
  mode_ = Mode::Playing;
  ClearQueues(Intake::Accept);
  playback_.Buffer().SetRecorded(true);
  SetPaused(false);
  owesPicture_ = false;
  const Url url = player_.ResolveUrl(name);
  sourceUrl_ = url.text;
  file_ = std::make_unique<FilePlayback>(*object_.Get(), url, cacheInFile);
}

void NetStream::SeekFile(uint32_t timeMs) {
  ClearQueues(Intake::Accept);
  file_->Seek(timeMs);
  owesPicture_ = true;
}

// What is on its way from before such a command is refused, until the server says that it begins anew.
void NetStream::PrepareServerCommand(std::string_view name, std::span<const ScriptValue> arguments) {
  constexpr size_t kResetArgument = 3;
  const ScriptValue first = ArgumentAt(arguments, 0);
  const bool playing = mode_ == Mode::Playing;
  if (name == "play") {
    BeginPlaying(!playing || IsTheBoolean(first, false) ||
                 IsTheBoolean(ArgumentAt(arguments, kResetArgument), true));
  } else if (name == "publish") {
    BeginPublishing(!IsTheBoolean(first, false));
  } else if (name == "seek" && playing && playback_.Buffer().IsRecorded()) {
    playback_.Clear(Intake::Discard);
  } else if (name == "pause" && playing) {
    Pause(first);
  }
}

void NetStream::BeginPlaying(bool reset) {
  if (mode_ == Mode::Publishing) Close();
  mode_ = Mode::Playing;
  SetPaused(false);
  if (!reset) return;
  ClearQueues(Intake::Discard);
  playback_.SetTime(0);
}

void NetStream::BeginPublishing(bool publishes) {
  if (mode_ == Mode::Playing) Close();
  publishStartMs_ = Clock::NowMs();
  ClearQueues(Intake::Discard);
  playback_.SetTime(0);
  SetPaused(false);
  mode_ = publishes ? Mode::Publishing : Mode::Idle;
  DropUnbufferedMedia();
}

void NetStream::Pause(ScriptValue flag) {
  const bool pauses = flag.IsBoolean() ? flag.AsBool() : !paused_;
  if (pauses && !paused_ && !file_) {
    playback_.Reset(Intake::Discard);
    playback_.ServiceAudio();
  }
  SetPaused(pauses);
  playback_.AllowTimeJump();
}

void NetStream::SetPaused(bool paused) {
  paused_ = paused;
  playback_.Buffer().SetHeld(paused && file_);
}

// ---- The buffer time ----

void NetStream::SetBufferTime(double seconds) {
  const uint32_t ms = SaturatedMs(seconds * 1000);
  ChangeBufferTime(connection_->IsLocal() ? std::max(ms, kLeastRecordingBufferMs) : ms);
}

// On either thread.
void NetStream::ChangeBufferTime(uint32_t ms) {
  const std::lock_guard lock(bufferTimeMutex_);
  if (ms == BufferTime()) return;
  playback_.ChangeBufferTime(ms);
  publishQueue_.SetBufferTime(ms);
  if (ms == 0) publishQueue_.Reset();
  DropUnbufferedMedia();
  AnnounceBufferTime();
  if (connection_->IsLocal() && file_) playback_.Buffer().EndOfData();
}

void NetStream::AnnounceBufferTime() {
  if (streamId_ == 0 || connection_->IsLocal()) return;
  connection_->Transport().session.output.SendControlEvent(Rtmp::ControlEvent::BufferTime,
                                                           {streamId_, BufferTime()});
}

uint32_t NetStream::BufferLength() {
  if (mode_ == Mode::Playing) return playback_.Buffer().QueuedTime();
  return mode_ == Mode::Publishing ? publishQueue_.QueuedTime() : 0;
}

// ---- From the server ----

void NetStream::Receive(MediaMessagePtr message) {
  if (message->IsMedia()) {
    playback_.Receive(std::move(message));
  } else if (message->type == RtmpMessageType::Command) {
    commandQueue_.PushIncoming(std::move(message));
  }
}

void NetStream::OnControlEvent(Rtmp::ControlEvent event) {
  switch (event) {
    case Rtmp::ControlEvent::StreamBegin: return playback_.Reset(Intake::Accept);
    case Rtmp::ControlEvent::StreamEnd:
    case Rtmp::ControlEvent::StreamDry: return playback_.Buffer().EndOfData();
    case Rtmp::ControlEvent::StreamLive: return playback_.Buffer().SetRecorded(false);
    case Rtmp::ControlEvent::StreamRecorded:
      playback_.Buffer().SetRecorded(true);
      // Older content sees the change only with its next frame.
      recordingWantsBuffer_ = true;
      if (version_ >= 8) GiveRecordingItsBuffer();
      return;
    default: return;
  }
}

void NetStream::GiveRecordingItsBuffer() {
  if (recordingWantsBuffer_.exchange(false) && BufferTime() == 0) ChangeBufferTime(kLeastRecordingBufferMs);
}

void NetStream::HandleCommand(const MediaMessage& message) {
  ScriptObject* object = object_.Get();
  if (!object || message.type != RtmpMessageType::Command) return;
  const std::shared_ptr<NetStream> self = shared_from_this();
  const auto scope = SecurityScope::FromObject(player_, object);
  const std::optional<ServerCommand> command = ServerCommand::Read(player_, message.Payload());
  if (!command) return;
  if (command->IsAnswer()) {
    if (connection_->DispatchResult(*command)) SendStatus(command->FirstArgument());
  } else if (command->Is("onStatus")) {
    OnServerStatus(command->FirstArgument());
  } else {
    NetConnection::AnswerServerCall(*object, *command, commandQueue_);
  }
}

// ---- Reports ----

void NetStream::OnServerStatus(ScriptValue info) {
  const bool nameRefused =
      info.IsObject() && info.AsObject()->Get("code").Chars() == u"NetStream.Publish.BadName";
  SendStatus(info);
  if (nameRefused) Close();
}

void NetStream::SendStatus(const StatusReport& status) {
  if (!object_) return;
  const auto scope = SecurityScope::FromObject(player_, object_.Get());
  SendStatus(status.ToValue(player_));
}

void NetStream::SendStatus(ScriptValue info) {
  ScriptObject* object = object_.Get();
  if (object && !Handlers::Call(*object, "onStatus", {info}) && StatusReport::IsError(info))
    connection_->SendStatus(info);
}

void NetStream::SendBufferEvents(const BufferEvents::Codes& codes) {
  const uint32_t closeCount = closeCount_;
  for (const std::string_view code : codes) {
    if (closeCount == closeCount_) SendStatus(StatusReport{code});
  }
}

}  // namespace lirra
