#include "platform/platform_paths.h"

#include <cstdlib>
#include <mutex>
#include <utility>

#include "platform/platform_file.h"

namespace lirra {
namespace {

// A relative path would depend on where the player was started, so it counts as unset.
std::string FolderFromEnvironment(const char* variable, std::string fallback) {
  const char* value = std::getenv(variable);
  return value && value[0] == '/' ? value : fallback;
}

std::string BelowIfKnown(const std::string& folder, std::string_view name) {
  return folder.empty() ? std::string() : JoinPath(folder, name);
}

std::mutex currentPathsMutex;

PlatformPaths& CurrentPaths() {
  // Never destroyed: an abandoned worker may still ask while the process ends.
  static auto* const paths = new PlatformPaths(PlatformPaths::FromEnvironment());
  return *paths;
}

}  // namespace

PlatformPaths PlatformPaths::FromEnvironment() {
  PlatformPaths paths;
  paths.system = FolderFromEnvironment("LIRRA_SYSTEM_DIR", "/etc");
  paths.home = FolderFromEnvironment("HOME", "");
  paths.appData = FolderFromEnvironment("XDG_DATA_HOME", BelowIfKnown(paths.home, ".local/share"));
  paths.config = FolderFromEnvironment("XDG_CONFIG_HOME", BelowIfKnown(paths.home, ".config"));
  paths.runtime = FolderFromEnvironment("XDG_RUNTIME_DIR", paths.appData);
  paths.temp = FolderFromEnvironment("TMPDIR", "/tmp");
  return paths;
}

PlatformPaths PlatformPaths::Under(std::string_view root) {
  return {.system = JoinPath(root, "system"),
          .home = JoinPath(root, "home"),
          .appData = JoinPath(root, "data"),
          .config = JoinPath(root, "config"),
          .runtime = JoinPath(root, "runtime"),
          .temp = JoinPath(root, "temp")};
}

PlatformPaths PlatformPaths::Current() {
  const std::lock_guard lock(currentPathsMutex);
  return CurrentPaths();
}

void PlatformPaths::SetCurrent(PlatformPaths paths) {
  const std::lock_guard lock(currentPathsMutex);
  CurrentPaths() = std::move(paths);
}

std::string PlatformPaths::PlayerDataFolder() const {
  return BelowIfKnown(appData, "Corvantine/Lirra Player");
}

}  // namespace lirra
