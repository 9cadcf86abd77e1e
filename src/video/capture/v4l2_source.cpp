#include "video/capture/v4l2_source.h"

#include <cstring>
#include <optional>
#include <utility>

#include "foundation/numbers/int_conversion.h"
#include "video/capture/v4l2_node.h"
#include "video/capture/v4l2_stream.h"

namespace lirra {
namespace {

CaptureSize V4l2Size(uint32_t width, uint32_t height) {
  return {static_cast<int>(width), static_cast<int>(height)};
}

std::optional<std::string> CameraNameOf(const V4l2Node& node) {
  constexpr uint32_t kNeeded = V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING;
  v4l2_capability device{};
  if (!node.Request(VIDIOC_QUERYCAP, &device)) return std::nullopt;
  const uint32_t abilities =
      device.capabilities & V4L2_CAP_DEVICE_CAPS ? device.device_caps : device.capabilities;
  if ((abilities & kNeeded) != kNeeded) return std::nullopt;
  const auto* card = reinterpret_cast<const char*>(device.card);
  return std::string(card, strnlen(card, sizeof device.card));
}

// A range of sizes is one mode, at its largest, that can be scaled.
std::vector<CaptureMode> SizesOfFormat(const V4l2Node& node, uint32_t code, SampleFormat format) {
  std::vector<CaptureMode> modes;
  v4l2_frmsizeenum size{};
  size.pixel_format = code;
  for (; node.Request(VIDIOC_ENUM_FRAMESIZES, &size); ++size.index) {
    if (size.type == V4L2_FRMSIZE_TYPE_DISCRETE) {
      modes.push_back({V4l2Size(size.discrete.width, size.discrete.height), 0, format});
    } else {
      const v4l2_frmsize_stepwise& range = size.stepwise;
      const CaptureMode::Scaling scaling{V4l2Size(range.min_width, range.min_height),
                                         V4l2Size(range.max_width, range.max_height),
                                         V4l2Size(range.step_width, range.step_height)};
      modes.push_back({scaling.largest, 0, format, scaling});
      break;
    }
  }
  // Some drivers list no sizes, and only tell the one that they are set to.
  v4l2_format current{};
  current.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  if (modes.empty() && node.Request(VIDIOC_G_FMT, &current) && current.fmt.pix.pixelformat == code) {
    modes.push_back({V4l2Size(current.fmt.pix.width, current.fmt.pix.height), 0, format});
  }
  return modes;
}

// Of a range only the shortest, since any slower rate can be had by pacing.
std::vector<v4l2_fract> FrameIntervalsOf(const V4l2Node& node, uint32_t code, CaptureSize size) {
  std::vector<v4l2_fract> intervals;
  v4l2_frmivalenum interval{};
  interval.pixel_format = code;
  interval.width = size.width;
  interval.height = size.height;
  for (; node.Request(VIDIOC_ENUM_FRAMEINTERVALS, &interval); ++interval.index) {
    if (interval.type != V4L2_FRMIVAL_TYPE_DISCRETE) return {interval.stepwise.min};
    intervals.push_back(interval.discrete);
  }
  v4l2_streamparm current{};
  current.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  if (intervals.empty() && node.Request(VIDIOC_G_PARM, &current))
    intervals.push_back(current.parm.capture.timeperframe);
  return intervals;
}

void AddModesOfFormat(const V4l2Node& node, uint32_t code, SampleFormat format,
                      std::vector<CaptureMode>& modes) {
  for (CaptureMode mode : SizesOfFormat(node, code, format)) {
    for (const v4l2_fract seconds : FrameIntervalsOf(node, code, mode.size)) {
      if (seconds.numerator == 0) continue;
      mode.frameRate = TruncateToInt32(1.0 * seconds.denominator / seconds.numerator + 0.5);
      modes.push_back(mode);
    }
  }
}

}  // namespace

std::vector<std::unique_ptr<CaptureSource>> V4l2Source::FindAll() {
  constexpr int kMostNodes = 256;
  std::vector<std::unique_ptr<CaptureSource>> sources;
  for (int number = 0; number < kMostNodes; ++number) {
    const std::string path = "/dev/video" + std::to_string(number);
    if (const auto name = CameraNameOf(V4l2Node(path)))
      sources.push_back(std::make_unique<V4l2Source>(path, *name));
  }
  return sources;
}

V4l2Source::V4l2Source(std::string path, std::string name) : path_(std::move(path)), name_(std::move(name)) {}
V4l2Source::~V4l2Source() = default;

std::vector<CaptureMode> V4l2Source::ListModes() {
  const V4l2Node node(path_);
  std::vector<CaptureMode> modes;
  v4l2_fmtdesc offered{};
  offered.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  for (; node.Request(VIDIOC_ENUM_FMT, &offered); ++offered.index) {
    for (const auto& [code, format] : kV4l2Formats) {
      if (code == offered.pixelformat) AddModesOfFormat(node, code, format, modes);
    }
  }
  return modes;
}

void V4l2Source::Start(const CaptureMode& mode, Sink sink) {
  Stop();
  stream_ = std::make_unique<V4l2Stream>(path_, mode, std::move(sink));
}

void V4l2Source::Stop() { stream_.reset(); }

}  // namespace lirra
