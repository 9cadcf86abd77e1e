// A capture device whose images a test supplies.
//
//   TestPlayer player;
//   FakeCamera& camera = FakeCamera::PlugInto(player);
//   player.Play(movie);
//   player.settingsManager->SetAvState(AvState::Allowed);
//   camera.Deliver(MovingScene(160, 120, 0));
#pragma once

#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "player/player.h"
#include "player/settings/platform_settings.h"
#include "video/camera/video_capture_manager.h"
#include "video/capture/capture_sample.h"
#include "video/capture/capture_source.h"

namespace lirra {

class FakeCamera final : public CaptureSource {
 public:
  static FakeCamera& PlugInto(Player& player, std::string name = "Fake",
                              std::vector<CaptureMode> modes = {{{640, 480}, 30}, {{160, 120}, 15}}) {
    auto* camera = new FakeCamera(std::move(name), std::move(modes));
    player.settings.CaptureDevices().AddDevice(std::unique_ptr<CaptureSource>(camera));
    return *camera;
  }

  // Rows of blue, green and red bytes from the top, at the size of the running mode. Nothing while it is
  // stopped.
  void Deliver(std::span<const uint8_t> pixels) const {
    if (running) sink_({SampleFormat::Bgr24, running->size, 0, pixels});
  }

  std::string Name() const override { return name_; }
  std::vector<CaptureMode> ListModes() override { return modes_; }
  void Start(const CaptureMode& mode, Sink sink) override {
    running = mode;
    sink_ = std::move(sink);
  }
  void Stop() override { running.reset(); }

  std::optional<CaptureMode> running;

 private:
  FakeCamera(std::string name, std::vector<CaptureMode> modes)
      : name_(std::move(name)), modes_(std::move(modes)) {}

  std::string name_;
  std::vector<CaptureMode> modes_;
  Sink sink_;
};

}  // namespace lirra
