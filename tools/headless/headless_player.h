// The player on a host without a window, for tests, fuzzers, benchmarks and lirra-headless. The stage has the
// movie's size, and time passes only in Tick, so a run is the same every time and as fast as it can be.
// The slow-script question is answered with "abort" and every other with "no".
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/tasks/io_task.h"
#include "platform/clock.h"
#include "player/player.h"

namespace lirra {

struct HeadlessOptions {
  bool realtime = false;
  bool draw = true;            // Without it only Capture draws.
  bool reportWarnings = true;  // Whatever the configuration says.
  bool recordSound = false;
  bool useSoundDevice = false;  // As the desktop program does; nothing is recorded then.
  bool sandboxLocalMovies = true;
  std::optional<Point> windowSize;  // In pixels; the movie's size without it.
  // Lines go here as they come, instead of being collected.
  std::function<void(std::string_view)> onTrace;
  std::function<void(std::string_view)> onWarning;
  // With recordSound, sound goes here as it is mixed, instead of being collected.
  std::function<void(std::span<const int16_t>)> onSound;
};

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // 0xFFRRGGBB, top row first.

  uint32_t At(int x, int y) const { return pixels.at(static_cast<size_t>(y) * width + x); }
  bool operator==(const Picture&) const = default;
};

// What has to exist before the player and after it. Players that live at the same time share one.
class HeadlessEnvironment {
 protected:
  explicit HeadlessEnvironment(bool realtime);
  ~HeadlessEnvironment();

  struct Shared;
  std::shared_ptr<Shared> shared_;
};

class HeadlessPlayer : private HeadlessEnvironment, public Player {
 public:
  static constexpr std::string_view kDefaultUrl = "file:///movie.lrm";

  explicit HeadlessPlayer(HeadlessOptions options = {});
  ~HeadlessPlayer() override;

  // Both replace whatever plays, and tell whether the movie has started.
  bool Open(std::string_view pathOrUrl);
  bool Load(std::span<const uint8_t> bytes, std::string_view url = kDefaultUrl);
  // Load in steps, between which the movie may be played.
  void BeginLoad(std::string_view url = kDefaultUrl, int64_t totalSize = -1);
  void Feed(std::span<const uint8_t> bytes);
  void EndLoad();

  // One period of the frame timer.
  void Tick();
  // Ticks until so many further frames have run. False when the player quit or stopped before that.
  bool RunFrames(int64_t count = 1);
  void RunFor(int64_t milliseconds);
  // Lets time pass without a tick, as a busy machine does.
  void Stall(int64_t milliseconds);
  bool HasQuit() const { return quit_; }
  // 0 while the frame timer is stopped.
  int TickPeriod() const { return tickPeriod_; }

  void SetWindowSize(Point size);
  // The window as it looks now.
  Picture Capture();

  std::vector<std::string> traces;
  std::vector<std::string> warnings;
  std::vector<std::string> hostCommands;  // Each with a blank and its argument, if it has one.
  std::vector<std::string> openedUrls;    // Those meant for the browser.
  std::vector<int16_t> sound;             // 44.1 kHz, left and right in turn.
  std::optional<std::string> clipboard;   // UTF-8.

  Rect GetClientRect() override;
  Rect GetVisibleRect() override { return GetClientRect(); }
  void ResizeWindow(int width, int height) override;
  void InvalidateWindow(const Rect& area) override;
  bool CanRender() override { return options_.draw; }
  bool HasFocus() override { return true; }
  bool HostStartFrameTimer(int periodMs, int caretIntervalMs) override;
  void HostStopFrameTimer() override { tickPeriod_ = 0; }
  bool HandleHostCommand(std::string_view command, std::string_view argument) override;
  bool OpenUrlInBrowser(std::string_view url, std::string_view target, std::string_view query) override;
  void WriteTrace(std::string_view line) override;
  void WriteWarning(std::string_view line) override;
  std::optional<std::string> ReadClipboard() override { return clipboard; }
  void WriteClipboard(std::string_view text) override { clipboard = text; }
  bool ShowSlowScriptBox() override { return true; }

 private:
  void ApplyWindowSize(Point size);
  void PrepareForMovie();
  bool HasComeToRest();
  void PassTime(int milliseconds);
  void MixSound(int milliseconds);
  LoadStream* FedStream() const;

  HeadlessOptions options_;
  std::optional<Point> windowSize_;
  IoTaskId fedStream_ = 0;
  int64_t mixedMs_ = 0;
  int tickPeriod_ = 0;
  bool quit_ = false;
  bool paintRequested_ = false;  // The window has areas to paint.
};

}  // namespace lirra
