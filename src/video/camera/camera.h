// The native side of one Camera object. Once a player frame it takes the newest image of its device, encodes
// it for the streams that publish it, measures how much it moves, and shows it in the video objects attached
// to it. It captures only while it has such a consumer and the user allows it. No script runs while it holds
// the image.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "foundation/gc/rooted.h"
#include "foundation/memory.h"
#include "video/camera/h263_video_encoder.h"
#include "video/camera/rate_sampler.h"
#include "video/video_source.h"

namespace lirra {

class CameraDevice;
class NetStream;
class ScriptObject;
class VideoDecoder;

class Camera final : public VideoSource, public Pooled, public std::enable_shared_from_this<Camera> {
 public:
  static constexpr int kNotMeasured = -1;

  // A default camera follows the user's choice of device.
  Camera(ScriptObject& object, CameraDevice& device, bool isDefault);
  ~Camera();

  ScriptObject& Object() const { return *object_; }
  CameraDevice& Device() const { return *device_; }
  bool IsDefault() const { return isDefault_; }
  bool IsMuted() const { return IsDenied(false); }
  int ActivityLevel() const { return activityLevel_; }
  double CurrentFps() const;

  // The stream is attached to no camera.
  void AddPublisher(NetStream& stream);
  // For consumers that are going away. The capture may stop, but the script hears of it only with the next
  // frame.
  void ForgetPublisher(NetStream& stream);
  void ForgetViewer(DisplayObject& video) override;

  // All that follow may call "onActivity".
  void RemovePublisher(NetStream& stream);
  void RemoveViewer(DisplayObject& video) override;
  void RemoveAllConsumers();
  // A device that is not in use takes over the old one's settings.
  void MoveTo(CameraDevice& device);
  // True when there is a new picture to paint.
  bool ServiceFrame();

 private:
  struct FrameOutcome {
    bool shown = false;
    std::optional<bool> active;  // Unless it was not measured.
  };

  bool IsDenied(bool ask) const;
  bool HasConsumers() const { return !viewers_.IsEmpty() || !publishers_.IsEmpty(); }
  bool UpdateCapture();
  void StartCapture();
  void StopCapture();
  void ReleaseDevice();
  FrameOutcome TakeFrame();
  bool NeedsEncoding(const CameraSettings& settings) const;
  void EnsureLoopbackDecoder(bool loopback);
  MediaMessagePtr Encode(const CameraFrame& frame);
  std::optional<int> Publish(const CameraFrame& frame);
  void ShowImage(const ConvertSource& image);
  void ShowLoopback(const MediaMessage& message);
  void NoteActivity(bool active);
  void SetActive(bool active);

  const RootedObject<ScriptObject> object_;
  CameraDevice* device_;
  const bool isDefault_;
  MediaConsumerList<NetStream, Camera> publishers_;

  bool capturing_ = false;
  int deviceChangeCount_ = 0;
  int64_t frameTimeMs_ = 0;  // Of the last image taken.
  RateSampler shownFrames_;

  int activityLevel_ = kNotMeasured;
  bool active_ = false;  // As the script was last told.
  int64_t activeTimeMs_ = 0;
  std::optional<H263VideoEncoder> ownEncoder_;  // For loopback, and to measure activity when no stream does.
  std::shared_ptr<VideoDecoder> loopbackDecoder_;
};

}  // namespace lirra
