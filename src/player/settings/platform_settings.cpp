#include "player/settings/platform_settings.h"

#include <atomic>

#include "foundation/memory.h"
#include "foundation/tasks/io_task_registry.h"
#include "platform/event_queue.h"
#include "platform/platform_file.h"
#include "platform/platform_paths.h"
#include "player/settings/trust_lists.h"
#include "sound/devices/audio_device_registry.h"
#include "sound/sound_mixer.h"
#include "text/advanced/text_render_state.h"
#include "video/camera/video_capture_manager.h"

namespace lirra {
namespace {

constexpr size_t kMaxConfigFileBytes = 1 << 20;

std::atomic<PlatformSettings*> currentPlatformSettings = nullptr;

}  // namespace

PlatformSettings::PlatformSettings()
    : events_(std::make_shared<EventQueue>()), ioTasks_(std::make_unique<IoTaskRegistry>(events_)) {
  Memory::Startup();
}

PlatformSettings::~PlatformSettings() {
  // Ahead of the leak report, which would count the last tasks and events.
  ioTasks_.reset();
  Memory::Shutdown(config.enableLeakFile);
}

PlatformSettings* PlatformSettings::Current() { return currentPlatformSettings; }

void PlatformSettings::SetUpServices() {
  if (useCount_++ > 0) return;
  ReadConfiguration();
  if (!localFlags.known) localFlags.SetSandboxing(true);
  mixer_ = std::make_unique<SoundMixer>();
  audioDevices_ = std::make_unique<AudioDeviceRegistry>(*mixer_);
  captureDevices_ = std::make_unique<VideoCaptureManager>();
  textState_ = std::make_unique<TextRenderState>();
  currentPlatformSettings = this;
}

void PlatformSettings::TearDownServices() {
  if (--useCount_ > 0) return;
  ioTasks_->DetachAll();
  ioTasks_->PurgeFinished();
  captureDevices_.reset();
  audioDevices_.reset();
  mixer_.reset();
  textState_.reset();
  currentPlatformSettings = nullptr;
  trust_.reset();
  localFlags = {};
}

void PlatformSettings::ReadConfiguration() {
  const PlatformPaths paths = PlatformPaths::Current();
  config = {};
  adminFolder_.clear();
  if (!paths.system.empty()) {
    adminFolder_ = JoinPath(paths.system, "Corvanti/Lirra");
    if (!ReadAdminConfig(adminFolder_)) ReadAdminConfig(paths.system);
  }
  ReadDeveloperConfig(paths.home);
}

bool PlatformSettings::ReadAdminConfig(std::string_view folder) {
  const auto text = PlatformFile::ReadAll(JoinPath(folder, "qxs.cfg"), kMaxConfigFileBytes);
  if (text) config.ParseAdminText(*text);
  return text.has_value();
}

void PlatformSettings::ReadDeveloperConfig(std::string_view folder) {
  const auto text = PlatformFile::ReadAll(JoinPath(folder, "qx.cfg"), kMaxConfigFileBytes);
  if (!text) return;
  config.ParseDeveloperText(*text);

  // Security warnings alone go on from the log of the last run.
  const bool startsNewLog = config.errorReportingEnable || config.traceOutputFileEnable;
  if ((startsNewLog || config.securityDialogReportingEnable) && config.traceOutputFileName.empty()) {
    config.traceOutputFileName = JoinPath(folder, "lirralog.txt");
  }
  if (startsNewLog) PlatformFile::Open(config.traceOutputFileName, FileMode::ReadWrite);
}

const TrustLists& PlatformSettings::Trust() {
  const std::lock_guard lock(trustMutex_);
  if (!trust_) {
    const std::string dataFolder = PlatformPaths::Current().PlayerDataFolder();
    trust_ = std::make_unique<TrustLists>(adminFolder_,
                                          dataFolder.empty() ? "" : JoinPath(dataFolder, "#Security"));
  }
  return *trust_;
}

bool PlatformSettings::IsTrustedPath(std::string_view path) {
  return Trust().IsTrusted(path, config.allowUserLocalTrust);
}

bool PlatformSettings::AuthorPromptEnabled() { return Trust().AuthorPromptEnabled(); }

}  // namespace lirra
