// The decisions that rest on the user's settings: who may use the camera and the microphone, how much a site
// may store, and which local files are trusted. What the settings leave open becomes a question in the panel.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "player/settings/player_config.h"
#include "stream/settings/settings_panel.h"
#include "stream/settings/settings_store.h"

namespace lirra {

// A storage limit is a number of bytes, or one of these. The user is never asked to raise the first.
inline constexpr int64_t kNeverStore = -1;
inline constexpr int64_t kUnlimitedStorage = -2;
inline constexpr int64_t kBytesPerKilobyte = 1024;

constexpr bool StorageCovers(int64_t limit, int64_t bytes) {
  return limit == kUnlimitedStorage || limit >= bytes;
}

// The answer about the camera and the microphone, for this run of the player.
enum class AvState { Undecided, Asking, Denied, Allowed };

constexpr AvState AvDecision(bool allowed) { return allowed ? AvState::Allowed : AvState::Denied; }

class SettingsManager {
 public:
  explicit SettingsManager(Player& player) : player_(player) {}

  SettingsStore& Store() { return store_; }
  SettingsPanel& Panel() { return panel_; }
  // Unloads the panel and the store.
  void Close();

  // ---- Global settings ----

  std::string GetSettingString(std::string_view name) { return store_.GetText(name); }
  int GetSettingInt(std::string_view name) { return store_.GetInt(name); }
  bool GetSettingBool(std::string_view name) { return store_.GetBool(name); }
  void SetSettingString(std::string_view name, std::string_view value) { store_.SetText(name, value); }

  // ---- The camera and the microphone: one decision, about the root movie's site, for all movies ----

  // With `ask`, an open question goes to the user.
  bool IsAvDenied(const SecurityContext* context, bool ask);
  bool IsAvAllowed() const { return avState_ == AvState::Allowed; }
  // Every camera and microphone hears of it.
  void SetAvState(AvState state);
  // Takes a denial back. True when the user is now being asked.
  bool AskAvAgain(const SecurityContext* context);
  // Calls the object's "onStatus" with "<className>.Muted" or "<className>.Unmuted".
  void SendMuteStatus(ScriptObject& object, std::string_view className);

  // ---- Storage ----

  int64_t StorageLimit(SecurityContext& site);
  // The answer goes to SharedObjectList::FlushResult, perhaps at once.
  void RequestStorage(SecurityContext& site, int64_t bytes, int32_t objectSerial);

  // ---- Trust ----

  bool IsTrustedPath(std::string_view path);
  void ClearTrustedPaths() { trust_.reset(); }
  // The remembered answer about old local movies.
  StandingAnswer LegacyLocalAnswer() { return LoadTrust().legacyAnswer; }
  // Asks whether old content may read from a neighboring host, and gives the answer to ReleaseLegacyWaiting
  // of the context's domain.
  void AskLegacyDomain(SecurityContext& context, std::string_view accessor, std::string_view provider);
  // Stores "localSecPath" and "localSecPathTime" for the settings page.
  void RememberLocalSecurityPath(std::string_view path);

  // ---- The panel ----

  static constexpr int kLastPage = -1;  // The one that the user saw last.
  // Otherwise a SettingsPage.
  void ShowPanel(int page);
  // Shows the page of the player's ProductDownload, in front of any other. False when it is there already.
  bool QueueModalPanel();
  void ServicePanel() { panel_.Service(); }
  void LayoutPanel() { panel_.Layout(); }
  bool CanShowPanel() const { return panel_.CanShow(); }
  bool IsPanelShowing() const { return panel_.IsShowing(); }

 private:
  struct Trust {
    std::vector<std::string> paths;  // Canonical.
    StandingAnswer legacyAnswer = StandingAnswer::Ask;
  };

  int64_t AdministratorCap() const;
  const Trust& LoadTrust();

  Player& player_;
  SettingsStore store_{player_};
  SettingsPanel panel_{player_, store_};
  AvState avState_ = AvState::Undecided;
  std::optional<Trust> trust_;
};

}  // namespace lirra
