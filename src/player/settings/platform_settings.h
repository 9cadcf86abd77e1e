// What all players of a process share: the configuration, the trust lists and the services. The host makes
// one before anything else and destroys it last, since it starts and stops the allocator. The first Player
// sets the services up, which reads the configuration afresh, and the last one tears them down.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "player/settings/player_config.h"

namespace lirra {

class AudioDeviceRegistry;
class EventQueue;
class IoTaskRegistry;
class SoundMixer;
class TextRenderState;
class TrustLists;
class VideoCaptureManager;

// Whether movies from local files are held to a sandbox. A host may fix the value against later changes.
struct LocalFlags {
  bool sandboxing = false;
  bool known = false;
  bool fixed = false;

  void SetSandboxing(bool value) {
    known = true;
    if (!fixed) sandboxing = value;
  }
};

class PlatformSettings {
 public:
  PlatformSettings();
  ~PlatformSettings();
  PlatformSettings(const PlatformSettings&) = delete;
  PlatformSettings& operator=(const PlatformSettings&) = delete;

  // The record whose services are set up, for code that has no player at hand; otherwise null.
  static PlatformSettings* Current();

  // Called by each Player's constructor and destructor.
  void SetUpServices();
  void TearDownServices();

  // From other threads to the player thread; the host delivers. It exists as long as the record.
  const std::shared_ptr<EventQueue>& Events() const { return events_; }
  IoTaskRegistry& IoTasks() { return *ioTasks_; }
  // Only while the services are set up.
  SoundMixer& Mixer() { return *mixer_; }
  AudioDeviceRegistry& AudioDevices() { return *audioDevices_; }
  VideoCaptureManager& CaptureDevices() { return *captureDevices_; }
  TextRenderState& TextState() { return *textState_; }

  // Whether a trust file lists the local path or file URL, or a folder above it.
  bool IsTrustedPath(std::string_view path);
  bool AuthorPromptEnabled();

  PlayerConfig config;
  LocalFlags localFlags;
  bool subPixelText = false;  // The host sets it when its screen smooths text with colored fringes.
  bool insertMode = true;     // Otherwise typing overwrites. The Insert key switches it for all text fields.

 private:
  void ReadConfiguration();
  bool ReadAdminConfig(std::string_view folder);
  void ReadDeveloperConfig(std::string_view folder);
  const TrustLists& Trust();

  int useCount_ = 0;
  std::shared_ptr<EventQueue> events_;
  std::unique_ptr<IoTaskRegistry> ioTasks_;
  std::unique_ptr<SoundMixer> mixer_;
  std::unique_ptr<AudioDeviceRegistry> audioDevices_;
  std::unique_ptr<VideoCaptureManager> captureDevices_;
  std::unique_ptr<TextRenderState> textState_;
  std::string adminFolder_;
  // Security checks may also run on the debugger's worker thread.
  std::mutex trustMutex_;
  std::unique_ptr<TrustLists> trust_;
};

}  // namespace lirra
