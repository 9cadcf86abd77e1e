#include "video/camera/camera.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "net/security/security_scope.h"
#include "platform/clock.h"
#include "player/player.h"
#include "render/display_object.h"
#include "script/objects/script_object.h"
#include "stream/media/net_stream.h"
#include "stream/settings/settings_manager.h"
#include "video/camera/camera_attachment.h"
#include "video/camera/camera_device.h"
#include "video/video_decoder.h"
#include "video/yuv/bgr_to_argb.h"

namespace lirra {
namespace {

constexpr std::string_view kActivityHandler = "onActivity";

// A picture that differs by 60 percent is as active as can be.
int ActivityLevelOf(int similarity) { return std::clamp((100 - similarity) * 100 / 60, 0, 100); }

// Sends the frame in the stream's own time, and after a snapshot the marker that ends its showing.
void SendCameraFrame(NetStream& stream, MediaMessagePtr message, int32_t snapshotIntervalMs) {
  static constexpr uint8_t kMarker[] = {VideoFirstByte(VideoFrameType::None, VideoCodec::H263)};
  const uint32_t time = message->timestamp = stream.ClockTimeAt(message->timestamp);
  stream.Publish(std::move(message));
  if (snapshotIntervalMs > 0) {
    if (auto marker = MediaMessage::Make(RtmpMessageType::Video, kMarker, time + snapshotIntervalMs)) {
      stream.Publish(std::move(marker));
    }
  }
  stream.RestartClock(true);
}

}  // namespace

Camera::Camera(ScriptObject& object, CameraDevice& device, bool isDefault)
    : object_(&object), device_(&device), isDefault_(isDefault) {}

Camera::~Camera() { ReleaseDevice(); }

double Camera::CurrentFps() const { return std::trunc(shownFrames_.EventsPerSecond() * 10) / 10; }

bool Camera::IsDenied(bool ask) const {
  return object_->GetPlayer().settingsManager->IsAvDenied(object_->Domain(), ask);
}

// ---- Consumers ----

void Camera::AddPublisher(NetStream& stream) {
  Camera*& link = stream.GetCameraAttachment().camera;
  link = this;
  publishers_.Add(stream, link);
}

void Camera::ForgetPublisher(NetStream& stream) {
  publishers_.Remove(stream);
  if (!HasConsumers()) ReleaseDevice();
}

void Camera::ForgetViewer(DisplayObject& video) {
  viewers_.Remove(video);
  if (!HasConsumers()) ReleaseDevice();
}

void Camera::RemovePublisher(NetStream& stream) {
  ForgetPublisher(stream);
  ServiceFrame();
}

void Camera::RemoveViewer(DisplayObject& video) {
  ForgetViewer(video);
  ServiceFrame();
}

void Camera::RemoveAllConsumers() {
  viewers_.Clear();
  publishers_.Clear();
  ServiceFrame();
}

// ---- Capturing ----

void Camera::MoveTo(CameraDevice& device) {
  StopCapture();
  // The script that heard of the stop may have started it again.
  ReleaseDevice();
  const CameraDevice& old = *std::exchange(device_, &device);
  if (&old == &device || device.HasUsers() || !old.HasModes()) return;
  device.SetMode(old.Mode());
  device.settings = old.settings;
}

bool Camera::ServiceFrame() {
  // A handler may reset the player.
  const std::shared_ptr<Camera> keep = shared_from_this();
  if (!UpdateCapture()) return false;
  const FrameOutcome outcome = TakeFrame();
  if (outcome.active) NoteActivity(*outcome.active);
  return outcome.shown;
}

bool Camera::UpdateCapture() {
  if (std::exchange(deviceChangeCount_, device_->ChangeCount()) != device_->ChangeCount()) StopCapture();
  const bool wanted = HasConsumers() && !IsDenied(true);
  wanted ? StartCapture() : StopCapture();
  return wanted;
}

void Camera::StartCapture() {
  if (!capturing_) shownFrames_.Clear();
  device_->AddUsers(std::exchange(capturing_, true) ? 0 : 1);
}

void Camera::StopCapture() {
  ReleaseDevice();
  SetActive(false);
}

void Camera::ReleaseDevice() {
  if (std::exchange(capturing_, false)) device_->AddUsers(-1);
  activityLevel_ = kNotMeasured;
}

// ---- One frame ----

Camera::FrameOutcome Camera::TakeFrame() {
  const bool encodes = NeedsEncoding(device_->settings);
  const CameraDevice::BorrowedFrame borrowed(*device_);
  if (borrowed.TimeMs() <= frameTimeMs_) return {};
  frameTimeMs_ = borrowed.TimeMs();
  const CameraFrame frame = borrowed.Frame();

  FrameOutcome outcome{.shown = !viewers_.IsEmpty(), .active = std::nullopt};
  MediaMessagePtr loopback;
  if (encodes) {
    loopback = Encode(frame);
    // The viewers miss the frames that a receiver would.
    if (frame.settings.loopback && !loopback) return {.shown = true, .active = std::nullopt};
    if (frame.settings.motionLevel != CameraSettings::kNoMotionDetection) {
      outcome.active = activityLevel_ >= frame.settings.motionLevel;
    }
  }
  shownFrames_.AddSample(1, frame.frameRate);
  loopback ? ShowLoopback(*loopback) : ShowImage(frame.image);
  for (DisplayObject* video : viewers_) video->Invalidate();
  return outcome;
}

// Activity is a by-product of encoding.
bool Camera::NeedsEncoding(const CameraSettings& settings) const {
  if (settings.loopback && !viewers_.IsEmpty()) return true;
  if (std::any_of(publishers_.begin(), publishers_.end(),
                  [](NetStream* stream) { return stream->CanPublishVideo(); }))
    return true;
  const SecurityScope scope = SecurityScope::FromObject(object_->GetPlayer(), object_);
  return settings.motionLevel != CameraSettings::kNoMotionDetection &&
         object_->FindSlotByName(kActivityHandler);
}

void Camera::EnsureLoopbackDecoder(bool loopback) {
  if (loopback == (loopbackDecoder_ != nullptr)) return;
  loopbackDecoder_ = loopback ? VideoDecoder::Create(VideoCodec::H263) : nullptr;
  // A new decoder needs a key frame.
  if (loopback) ownEncoder_.reset();
}

// Returns the message for the viewers, if loopback is on.
MediaMessagePtr Camera::Encode(const CameraFrame& frame) {
  EnsureLoopbackDecoder(frame.settings.loopback);
  std::optional<int> similarity = Publish(frame);
  MediaMessagePtr message;
  if (loopbackDecoder_ || !similarity) {
    if (!ownEncoder_) ownEncoder_.emplace();
    message = ownEncoder_->Encode(frame);
    similarity = ownEncoder_->Similarity();
    if (loopbackDecoder_ && !message) return nullptr;
  }
  activityLevel_ = ActivityLevelOf(*similarity);
  return loopbackDecoder_ ? std::move(message) : nullptr;
}

// Returns the frame's similarity to those before, if any stream wanted it.
std::optional<int> Camera::Publish(const CameraFrame& frame) {
  std::optional<int> similarity;
  for (NetStream* stream : std::vector(publishers_.begin(), publishers_.end())) {
    if (!stream->CanPublishVideo()) continue;
    CameraAttachment& attachment = stream->GetCameraAttachment();
    MediaMessagePtr message = attachment.encoder.Encode(frame);
    similarity = attachment.encoder.Similarity();
    if (!message) continue;
    const int32_t snapshotIntervalMs = std::exchange(attachment.snapshotIntervalMs, 0);
    SendCameraFrame(*stream, std::move(message), snapshotIntervalMs);
    if (snapshotIntervalMs != 0) publishers_.Remove(*stream);
  }
  return similarity;
}

void Camera::ShowImage(const ConvertSource& image) {
  for (DisplayObject* video : viewers_) {
    const BitmapBuffer* bitmap =
        VideoDecoder::UpdateVideoBitmap(*video, image.width, image.height, false, false);
    if (bitmap) ConvertBgrToArgb(image, VideoDecoder::TargetOf(*bitmap));
  }
}

void Camera::ShowLoopback(const MediaMessage& message) {
  if (!loopbackDecoder_->DecodeStreamFrame(viewers_.First(), message, false)) return;
  for (DisplayObject* video : viewers_) {
    if (video != viewers_.First()) loopbackDecoder_->ShowPicture(*video, false);
  }
}

// ---- Activity ----

void Camera::NoteActivity(bool active) {
  const int64_t now = Clock::NowMs();
  if (active) activeTimeMs_ = now;
  if (active || now - activeTimeMs_ >= device_->settings.motionTimeoutMs) SetActive(active);
}

void Camera::SetActive(bool active) {
  if (std::exchange(active_, active) == active || IsMuted()) return;
  Player& player = object_->GetPlayer();
  const SecurityScope scope = SecurityScope::FromObject(player, object_);
  player.InvokeHandler(*object_, kActivityHandler, {ScriptValue::FromBool(active)});
  player.RunActions();
}

}  // namespace lirra
