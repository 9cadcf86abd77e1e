#pragma once

// The user's remembered privacy decisions, and the panel that asks for them.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "player/settings/player_config.h"

namespace lirra {

class Player;
class ScriptObject;
class SecurityContext;

// The answer about the camera and the microphone, for this run of the player.
enum class AvState { Undecided, Asking, Denied, Allowed };

class SettingsManager {
 public:
  explicit SettingsManager(Player& player);

  // Whether the camera and the microphone are withheld from a movie. With `ask`, an open question goes to the
  // user.
  bool IsAvDenied(const SecurityContext* context, bool ask);
  void SetAvState(AvState state);
  // Calls the object's "onStatus" with "<className>.Muted" or "<className>.Unmuted".
  void SendMuteStatus(ScriptObject& object, std::string_view className);
  std::string GetSettingString(std::string_view name);
  int GetSettingInt(std::string_view name);
  bool GetSettingBool(std::string_view name);
  void SetSettingString(std::string_view name, std::string_view value);

  void ServicePanel();
  void LayoutPanel();
  bool CanShowPanel() const;
  static constexpr int kLastPage = -1;  // The one that the user saw last.
  void ShowPanel(int page);
  // Shows the page of the player's ProductDownload, in front of any other. False when it is there already.
  bool QueueModalPanel();
  bool IsPanelShowing() const;
  // Unloads the panel and the store.
  void Close();
  void ClearTrustedPaths();
  bool IsTrustedPath(std::string_view path);
  // The remembered answer about old local movies.
  StandingAnswer LegacyLocalAnswer();
  // Asks whether old content may read from a neighboring host, and gives the answer to ReleaseLegacyWaiting
  // of the context's domain.
  void AskLegacyDomain(SecurityContext& context, std::string_view accessor, std::string_view provider);
  // Stores "localSecPath" and "localSecPathTime" for the settings page.
  void RememberLocalSecurityPath(std::string_view path);

 private:
  AvState avState_ = AvState::Undecided;
};

}  // namespace lirra
