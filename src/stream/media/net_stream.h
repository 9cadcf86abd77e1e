// A stream of audio and video, from a server or from a file that is being downloaded.
#pragma once

#include <cstdint>
#include <span>

#include "sound/audio_source.h"
#include "stream/rtmp/chunk_format.h"
#include "stream/rtmp/media_message.h"
#include "video/camera/camera_attachment.h"
#include "video/video_source.h"

namespace lirra {

class ScriptObject;

class NetStream : public AudioSource, public VideoSource {
 public:
  // Null unless the object is a stream's.
  static NetStream* Of(ScriptObject* object);

  ScriptObject* GetScriptObject() const;

  // On the connection's reader thread, for as long as the stream is on the transport's list.
  uint32_t StreamId() const;  // 0 until the server has given it one.
  void Receive(MediaMessagePtr message);
  void OnControlEvent(Rtmp::ControlEvent event);

  // The connection's service of each frame, in this order.
  MediaMessagePtr PopCommand();
  void HandleCommand(const MediaMessage& message);
  // True when a data message was delivered.
  bool ServiceData();
  // Only on a local connection.
  void DeliverStatus();
  // True when a picture was shown.
  bool ServiceFrame();
  // The stream is off the list already. It gives up its queues and its link to the connection, and runs no
  // script.
  void OnConnectionDestroyed();

  void AddListener(Timeline& clip, AudioSource*& link, int version) override;
  void RemoveListener(Timeline& clip) override;
  // On the capture thread of the attached microphone. A publishing stream sends a copy and sets its clock by
  // it.
  void PublishAudio(const MediaMessage& message);

  // For the attached camera, on the player thread. None of these runs a script.
  CameraAttachment& GetCameraAttachment() { return cameraAttachment_; }
  // Whether it publishes, has an id, and either has a publish queue or has sent all its video.
  bool CanPublishVideo() const;
  // The stream's clock at a reading of Clock::Now31.
  uint32_t ClockTimeAt(uint32_t wallTime);
  // Gives the message the stream's id and queues it.
  void PublishVideo(MediaMessagePtr message);
  void RestartClock(bool countFrame);

  void OnProgressiveData(std::span<const uint8_t> bytes, int64_t expectedTotal);
  void OnProgressiveEnd(int64_t expectedTotal);

 private:
  CameraAttachment cameraAttachment_;
};

}  // namespace lirra
