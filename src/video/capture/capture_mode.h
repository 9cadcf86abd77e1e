// The sizes and rates at which a capture device can run, and the choice among them. An image is never scaled
// here: what a script asks for is cut from the middle of what the device delivers.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace lirra {

enum class SampleFormat : uint8_t { Bgr24, Rgb24, Yuyv, Mjpeg };

struct CaptureSize {
  bool operator==(const CaptureSize&) const = default;

  int width = 0;
  int height = 0;
};

struct CaptureMode {
  // Of a device that scales its images itself.
  struct Scaling {
    CaptureSize smallest;
    CaptureSize largest;
    CaptureSize step;
  };

  CaptureSize size;
  int frameRate = 0;
  SampleFormat format = SampleFormat::Bgr24;
  std::optional<Scaling> scaling{};
};

struct ModeRequest {
  int width;
  int height;
  double fps;
  bool favorArea = true;  // Over the frame rate, when both cannot be had.
};

// One usable mode for each size and rate, the last reported first. RGB is preferred, needing no conversion.
std::vector<CaptureMode> DistinctModes(std::span<const CaptureMode> reported);
// There is at least one mode, and the request's sizes are positive.
const CaptureMode& ChooseMode(std::span<const CaptureMode> modes, const ModeRequest& request);
// The largest part of `size` that has the request's shape.
CaptureSize FitToAspect(CaptureSize size, const ModeRequest& request);
// The mode at the smallest size of its own shape that still holds `size`, if the device can scale.
CaptureMode ScaledToCover(CaptureMode mode, CaptureSize size);

}  // namespace lirra
