// A camera that the system offers through Video4Linux. Its node is open only while it is asked or captures.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "video/capture/capture_source.h"

namespace lirra {

class V4l2Stream;

class V4l2Source final : public CaptureSource {
 public:
  // In the order of their nodes. Nodes that give no images, such as a camera's metadata, are left out.
  static std::vector<std::unique_ptr<CaptureSource>> FindAll();

  V4l2Source(std::string path, std::string name);
  ~V4l2Source() override;

  std::string Name() const override { return name_; }
  std::vector<CaptureMode> ListModes() override;
  void Start(const CaptureMode& mode, Sink sink) override;
  void Stop() override;

 private:
  const std::string path_;
  const std::string name_;
  std::unique_ptr<V4l2Stream> stream_;
};

}  // namespace lirra
