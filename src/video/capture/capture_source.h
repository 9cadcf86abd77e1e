// Where a camera's images come from. It is called on the player thread, and delivers on a thread of its own.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "video/capture/capture_mode.h"

namespace lirra {

struct CaptureSample;

class CaptureSource {
 public:
  // The sample's bytes are good only during the call.
  using Sink = std::function<void(const CaptureSample&)>;

  virtual ~CaptureSource() = default;

  // For the user, in UTF-8.
  virtual std::string Name() const = 0;
  virtual std::vector<CaptureMode> ListModes() = 0;

  // The mode is one that it listed, perhaps scaled. A source that cannot run delivers nothing.
  virtual void Start(const CaptureMode& mode, Sink sink) = 0;
  // Frees the device for other programs. Once it returns, the sink is not being called and will not be again.
  virtual void Stop() = 0;
};

}  // namespace lirra
