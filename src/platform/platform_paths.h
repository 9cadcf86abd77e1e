// The folders in which the player looks for and keeps files. Nothing else in the player knows such a place,
// so replacing this record keeps a test away from the user's own files. An unknown folder is empty.
#pragma once

#include <string>
#include <string_view>

namespace lirra {

struct PlatformPaths {
  std::string system;   // the administrator's configuration: $LIRRA_SYSTEM_DIR or /etc
  std::string home;     // $HOME
  std::string appData;  // $XDG_DATA_HOME
  std::string config;   // $XDG_CONFIG_HOME
  std::string runtime;  // shared between running players: $XDG_RUNTIME_DIR, or else appData
  std::string temp;     // $TMPDIR

  static PlatformPaths FromEnvironment();
  // Every folder below one root. They are not created.
  static PlatformPaths Under(std::string_view root);

  // The record in force, at first the environment's.
  static PlatformPaths Current();
  static void SetCurrent(PlatformPaths paths);

  // Where the player keeps shared objects, settings and add-ons, below appData.
  std::string PlayerDataFolder() const;
};

}  // namespace lirra
