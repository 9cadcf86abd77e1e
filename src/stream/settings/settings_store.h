// The user's settings, global and by site. A built-in movie in a hidden level keeps them, as shared objects
// of the player's own; it is loaded on first use. Its scripts run whenever they are needed: before the root
// movie has started, after the user has stopped that movie's scripts, and unseen by a debugger.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/values/script_value.h"

namespace lirra {

class Movie;
class SecurityContext;

// Both are generated from the scripts in movies/.
std::span<const uint8_t> SettingsStoreMovie();
std::span<const uint8_t> SettingsPanelMovie();

// Puts one of the two into its level, with the player's own rights, which must be in force. Nothing runs yet.
Movie& LoadSettingsMovie(Player& player, int level, std::span<const uint8_t> file);

class SettingsStore {
 public:
  explicit SettingsStore(Player& player) : player_(player) {}

  // Without a site the setting is a global one. Missing settings get their defaults first. Text is UTF-8.
  bool GetBool(std::string_view name, SecurityContext* site = nullptr);
  int32_t GetInt(std::string_view name, SecurityContext* site = nullptr);
  std::string GetText(std::string_view name);
  std::vector<std::string> GetMemberNames(std::string_view name);
  void SetBool(std::string_view name, bool value, SecurityContext* site = nullptr);
  void SetNumber(std::string_view name, double value);
  void SetText(std::string_view name, std::string_view value);

  void WriteDefaults(SecurityContext* site);
  // Saves the global settings and the site's.
  void Commit(SecurityContext* site);
  void Unload();

  // The name under which a site's settings are kept, and by which the user knows it.
  static std::string DomainOf(SecurityContext& site);
  // Null before a movie has arrived.
  SecurityContext* RootSite() const;

 private:
  class Session;
  class UnhinderedScripts;

  void WriteDefaults(Session& session, SecurityContext* site);
  ScriptValue Read(Session& session, std::string_view name, SecurityContext* site);

  Player& player_;
  bool globalDefaultsWritten_ = false;
  bool oneTimePermissionEnded_ = false;
};

}  // namespace lirra
