// An open Video4Linux device node.
#pragma once

#include <linux/videodev2.h>

#include <cstdint>
#include <string>
#include <utility>

#include "video/capture/capture_mode.h"

namespace lirra {

inline constexpr std::pair<uint32_t, SampleFormat> kV4l2Formats[] = {
    {V4L2_PIX_FMT_BGR24, SampleFormat::Bgr24},
    {V4L2_PIX_FMT_RGB24, SampleFormat::Rgb24},
    {V4L2_PIX_FMT_YUYV, SampleFormat::Yuyv},
    {V4L2_PIX_FMT_MJPEG, SampleFormat::Mjpeg},
};

class V4l2Node {
 public:
  // Every request to a node that could not be opened fails.
  explicit V4l2Node(const std::string& path);
  ~V4l2Node();
  V4l2Node(const V4l2Node&) = delete;
  V4l2Node& operator=(const V4l2Node&) = delete;

  int Descriptor() const { return descriptor_; }
  // It never blocks for an image. On failure errno tells why.
  bool Request(unsigned long code, void* record) const;

 private:
  const int descriptor_;
};

}  // namespace lirra
