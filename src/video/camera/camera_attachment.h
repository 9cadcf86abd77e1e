// A publishing stream's end of its connection to a camera. The stream owns it; the camera works it.
#pragma once

#include <cstdint>

#include "video/camera/h263_video_encoder.h"

namespace lirra {

class Camera;

struct CameraAttachment {
  Camera* camera = nullptr;  // Set and cleared by the camera.
  // Unless it is 0, the camera sends one frame and then lets the stream go. If it is positive, a marker
  // follows that keeps the frame on show for so many milliseconds.
  int32_t snapshotIntervalMs = 0;
  H263VideoEncoder encoder;
};

}  // namespace lirra
