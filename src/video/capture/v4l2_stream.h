// A running capture from a Video4Linux node. The driver fills a ring of buffers that are mapped into our
// memory; a thread hands each to the sink and gives it back.
#pragma once

#include <atomic>
#include <cstdint>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "video/capture/capture_sample.h"
#include "video/capture/capture_source.h"
#include "video/capture/v4l2_node.h"

namespace lirra {

class V4l2Stream {
 public:
  // If the device refuses, or is unplugged later, no samples arrive.
  V4l2Stream(const std::string& path, const CaptureMode& mode, CaptureSource::Sink sink);
  ~V4l2Stream();

 private:
  bool SetFormat(const CaptureMode& mode);
  void SetFrameRate(int frameRate);
  bool MapBuffers();
  bool SetStreaming(bool on);
  void Run();
  bool DeliverNext();

  const V4l2Node node_;
  const CaptureSource::Sink sink_;
  CaptureSample layout_{};  // As the driver settled it, which may not be as it was asked.
  std::vector<std::span<uint8_t>> buffers_;
  std::atomic<bool> stopping_ = false;
  std::thread thread_;
};

}  // namespace lirra
