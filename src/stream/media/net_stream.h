// The native side of a NetStream object. Over a connection to a server it plays or publishes one stream; over
// a connection to nothing it plays stand-alone video files. It belongs to its script object, and ends when
// that dies or the connection does.
//
// Any handler may close or replace what is playing, or take the stream from its object. So whatever calls a
// script keeps the stream alive, and looks at its state again afterwards.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "foundation/gc/gc_weak_link.h"
#include "foundation/values/script_value.h"
#include "sound/audio_source.h"
#include "stream/media/frame_rate_meter.h"
#include "stream/media/publish_queue.h"
#include "stream/media/stream_clock.h"
#include "stream/media/stream_playback.h"
#include "stream/rtmp/chunk_format.h"
#include "stream/rtmp/send_queue.h"
#include "video/camera/camera_attachment.h"
#include "video/video_source.h"

namespace lirra {

class FilePlayback;
class Microphone;
class NetConnection;
class ScriptObject;
class ServerCommand;
class VideoDecoder;
struct StatusReport;

class NetStream final : public AudioSource,
                        public VideoSource,
                        public Pooled,
                        public std::enable_shared_from_this<NetStream> {
 public:
  NetStream(ScriptObject& object, NetConnection& connection);
  // It runs no script.
  ~NetStream();
  // Null unless the object is a stream's.
  static NetStream* Of(ScriptObject* object);

  ScriptObject* GetScriptObject() const { return object_.Get(); }

  // ---- For its script object ----

  void BindId(uint32_t streamId);
  // Has its effect here, and is sent to the server if there is one. True when it starts a file.
  bool RunCommand(ScriptValue name, ScriptValue responder, std::span<const ScriptValue> arguments);
  void SetBufferTime(double seconds);
  void Close();
  // Null detaches. An object of another kind changes no attachment.
  void AttachMicrophone(ScriptObject* object);
  void AttachCamera(ScriptObject* object, int32_t snapshotIntervalMs);
  void SendData(std::span<const ScriptValue> values);

  // Times are in milliseconds, but for the first.
  double Time() const { return playback_.Time(); }
  uint32_t BufferTime() { return playback_.Buffer().BufferTime(); }
  uint32_t BufferLength();
  uint32_t LiveDelay() { return playback_.LiveDelay(); }
  int64_t BytesLoaded() const;
  int64_t BytesTotal() const;
  const FrameRateMeter& FrameRate() const { return frameRate_; }
  int VideoCodecId() const { return videoCodecId_; }
  int AudioCodecId() { return playback_.Buffer().AudioCodec(); }

  // ---- On the connection's reader thread, for as long as the stream is on the transport's list ----

  // 0 until the server has given it one.
  uint32_t StreamId() const { return streamId_; }
  void Receive(MediaMessagePtr message);
  void OnControlEvent(Rtmp::ControlEvent event);

  // ---- The connection's service of each frame, in this order ----

  MediaMessagePtr PopCommand() { return commandQueue_.PopIncoming(); }
  void HandleCommand(const MediaMessage& message);
  // True when a data message was delivered.
  bool ServiceData();
  // Only on a local connection.
  void DeliverStatus();
  // True when a picture was shown.
  bool ServiceFrame();
  // Takes the stream from its object, which is its end.
  void OnConnectionDestroyed();

  // ---- For the load of a file ----

  // `source` is where the bytes really come from, after any redirection.
  void OnProgressiveData(std::span<const uint8_t> bytes, int64_t expectedTotal, std::string_view source);
  void OnProgressiveEnd();

  // ---- For clips and video objects ----

  void AddListener(Timeline& clip, AudioSource*& link, int) override { playback_.AddListener(clip, link); }
  void RemoveListener(Timeline& clip) override { playback_.RemoveListener(clip); }
  std::optional<std::string> SourceUrl() const override { return sourceUrl_; }

  // ---- For the attached devices. None of these runs a script ----

  // On the microphone's thread. A publishing stream sends a copy and sets its clock by it.
  void PublishAudio(const MediaMessage& message);
  CameraAttachment& GetCameraAttachment() { return cameraAttachment_; }
  // Whether it publishes, has an id, and either has a publish queue or has sent all its video.
  bool CanPublishVideo() const;
  // The stream's clock at a reading of Clock::Now31.
  uint32_t ClockTimeAt(uint32_t wallTime) { return publishClock_.CurrentTime(wallTime); }
  // Gives sound or a picture the stream's id and queues it.
  void Publish(MediaMessagePtr message);
  // Brings the time of a publishing stream up to date. Only the player thread counts frames.
  void RestartClock(bool countFrame);

 private:
  enum class Mode { Idle, Playing, Publishing };
  using Intake = StreamPlayback::Intake;

  bool RunFileCommand(std::string_view name, std::span<const ScriptValue> arguments);
  void PlayFile(std::string_view name, bool cacheInFile);
  void SeekFile(uint32_t timeMs);
  void PrepareServerCommand(std::string_view name, std::span<const ScriptValue> arguments);
  void BeginPlaying(bool reset);
  void BeginPublishing(bool publishes);
  void Pause(ScriptValue flag);
  void SetPaused(bool paused);
  void ClearQueues(Intake intake);
  void ChangeBufferTime(uint32_t ms);
  void AnnounceBufferTime();
  void GiveRecordingItsBuffer();
  void DropUnbufferedMedia();
  void SendPlainCommand(SendQueue& queue, std::string_view name, std::optional<double> argument = {});

  void SendStatus(const StatusReport& status);
  void SendStatus(ScriptValue info);
  void SendBufferEvents(const BufferEvents::Codes& codes);
  void OnServerStatus(ScriptValue info);

  bool ShowDuePicture();
  // True when there was a decoder for it.
  bool DeliverVideo(const MediaMessage& message, bool draw);
  void EndSound();

  Player& player_;
  const WeakPtr<ScriptObject> object_;
  const int version_;  // Of the content that made it.
  const std::shared_ptr<NetConnection> connection_;
  std::atomic<Mode> mode_ = Mode::Idle;
  std::atomic<uint32_t> streamId_ = 0;
  SendQueue audioQueue_;
  SendQueue videoQueue_;
  SendQueue commandQueue_;  // Data goes out through it too.

  std::mutex bufferTimeMutex_;
  std::atomic<bool> recordingWantsBuffer_ = false;  // Until the next frame.

  StreamPlayback playback_;
  std::unique_ptr<FilePlayback> file_;
  uint32_t closeCount_ = 0;  // Tells that what a report is about has been closed by an earlier one.
  std::optional<std::string> sourceUrl_;
  bool paused_ = false;
  bool owesPicture_ = false;  // After a seek, so that a paused file shows where it is.
  std::shared_ptr<VideoDecoder> decoder_;
  int videoCodecId_ = 0;
  FrameRateMeter frameRate_;

  PublishQueue publishQueue_;
  StreamClock publishClock_;
  std::atomic<int64_t> publishStartMs_ = 0;
  Microphone* microphone_ = nullptr;
  CameraAttachment cameraAttachment_;
};

}  // namespace lirra
