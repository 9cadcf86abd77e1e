// What all the Camera objects of one capture device share, in whatever player: its settings, its mode, and
// the one frame through which images pass from the capture thread to the player thread. There is no queue:
// the newest image wins. Whoever has borrowed the frame alone touches it, and a side that finds it borrowed
// skips its turn. Everything else belongs to the player thread, which changes the mode only while nothing is
// captured.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/memory.h"
#include "foundation/memory/buffer.h"
#include "video/camera/camera_frame.h"
#include "video/camera/frame_pacer.h"
#include "video/capture/capture_mode.h"
#include "video/capture/capture_source.h"

namespace lirra {

class ProcessorLoad;

class CameraDevice : public Pooled {
 public:
  // Borrows the frame for as long as it lives, unless the other side has it.
  class BorrowedFrame {
   public:
    explicit BorrowedFrame(CameraDevice& device) : device_(device), held_(!device.busy_.exchange(true)) {}
    BorrowedFrame(const BorrowedFrame&) = delete;
    BorrowedFrame& operator=(const BorrowedFrame&) = delete;
    ~BorrowedFrame() {
      if (held_) device_.busy_ = false;
    }

    bool IsHeld() const { return held_; }
    // When the image arrived; 0 when there is none, or the frame is not held.
    int64_t TimeMs() const { return held_ ? device_.frameTimeMs_ : 0; }
    CameraFrame Frame() const;

   private:
    CameraDevice& device_;
    const bool held_;
  };

  CameraDevice(int index, std::unique_ptr<CaptureSource> source, ProcessorLoad& load);
  ~CameraDevice();

  int Index() const { return index_; }
  std::string Name() const { return source_->Name(); }

  CameraSettings settings;

  // Stops the capture; its users see the change count rise and start it again.
  void SetMode(ModeRequest request);
  // What the last request came to. The numbers are -1 for a device that offers no modes.
  const ModeRequest& Mode() const { return mode_; }
  bool HasModes() const { return !offered_.empty(); }
  int ChangeCount() const { return changeCount_; }

  // It captures while it has users.
  void AddUsers(int delta);
  bool HasUsers() const { return users_ > 0; }

 private:
  void Start();
  void Stop();
  void OnFrameArrived(const CaptureSample& sample);

  const int index_;
  const std::unique_ptr<CaptureSource> source_;
  ProcessorLoad& load_;
  std::vector<CaptureMode> offered_;
  CaptureMode chosen_;
  ModeRequest mode_{-1, -1, -1};
  int changeCount_ = 0;
  int users_ = 0;
  bool capturing_ = false;

  std::atomic<bool> busy_ = false;
  FramePacer pacer_;
  ByteBuffer pixels_;  // Rows of blue, green and red bytes, from the bottom.
  int64_t frameTimeMs_ = 0;
};

}  // namespace lirra
