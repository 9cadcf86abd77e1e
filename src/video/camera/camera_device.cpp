#include "video/camera/camera_device.h"

#include <algorithm>
#include <utility>

#include "platform/clock.h"
#include "video/capture/capture_sample.h"
#include "video/capture/processor_load.h"

namespace lirra {

CameraFrame CameraDevice::BorrowedFrame::Frame() const {
  const ModeRequest& mode = device_.mode_;
  return {device_.settings,
          static_cast<float>(mode.fps),
          {device_.pixels_.data(), mode.width, mode.height, 3 * mode.width, 3, true}};
}

CameraDevice::CameraDevice(int index, std::unique_ptr<CaptureSource> source, ProcessorLoad& load)
    : index_(index), source_(std::move(source)), load_(load) {
  SetMode({.width = 160, .height = 120, .fps = 15});
}

CameraDevice::~CameraDevice() { Stop(); }

void CameraDevice::SetMode(ModeRequest request) {
  constexpr int kLargest = 10000;
  Stop();
  ++changeCount_;
  if (!HasModes()) offered_ = DistinctModes(source_->ListModes());
  if (!HasModes()) return;

  request.width = std::clamp(request.width, 1, kLargest);
  request.height = std::clamp(request.height, 1, kLargest);
  request.fps = std::clamp<double>(request.fps, 0, kLargest);
  const CaptureMode& best = ChooseMode(offered_, request);
  const CaptureSize fitted = FitToAspect(best.size, request);
  const CaptureSize size = fitted.width > request.width ? CaptureSize{request.width, request.height} : fitted;

  mode_ = {size.width, size.height, std::min<double>(request.fps, best.frameRate), request.favorArea};
  chosen_ = ScaledToCover(best, size);
  pacer_ = FramePacer(mode_.fps);
}

void CameraDevice::AddUsers(int delta) {
  users_ += delta;
  if (!HasUsers()) Stop();
  if (HasUsers() && HasModes() && !capturing_) Start();
}

// A source that does not start gives no frames, and is not asked again until it has been stopped.
void CameraDevice::Start() {
  capturing_ = true;
  pacer_.ForgetFrames();
  if (!pixels_.AllocateUninitialized(uint64_t{3} * mode_.width * mode_.height)) return;
  source_->Start(chosen_, [this](const CaptureSample& sample) { OnFrameArrived(sample); });
}

void CameraDevice::Stop() {
  if (!std::exchange(capturing_, false)) return;
  source_->Stop();
  pixels_.Reset();
  frameTimeMs_ = 0;
}

void CameraDevice::OnFrameArrived(const CaptureSample& sample) {
  const BorrowedFrame frame(*this);
  if (!frame.IsHeld()) return;
  if (pacer_.Due() && CopySample(sample, {mode_.width, mode_.height}, pixels_.Span()))
    frameTimeMs_ = Clock::NowMs();
  pacer_.AdaptToLoad(load_.Measure());
}

}  // namespace lirra
