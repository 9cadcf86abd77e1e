#include "stream/settings/settings_manager.h"

#include <algorithm>

#include "net/security/security_context.h"
#include "net/security/security_scope.h"
#include "platform/clock.h"
#include "platform/language.h"
#include "player/player.h"
#include "player/settings/platform_settings.h"
#include "script/objects/script_object.h"
#include "sound/microphone/microphone_list.h"
#include "stream/connection/status_report.h"
#include "stream/settings/panel_request.h"
#include "stream/shared_objects/shared_object_list.h"
#include "video/camera/camera_list.h"

namespace lirra {
namespace {

template <typename Request, typename... Args>
std::shared_ptr<PanelRequest> NewRequest(Args&&... args) {
  return std::shared_ptr<PanelRequest>(new Request(std::forward<Args>(args)...));
}

bool CanAccessQuietly(Player& player, const SecurityContext& accessor, const SecurityContext& target) {
  const SecurityWarningScope noWarnings(player, false);
  const SecurityPromptScope noPrompt(player, false);
  return accessor.CanAccess(&target, false);
}

}  // namespace

void SettingsManager::Close() {
  panel_.Close();
  avState_ = AvState::Undecided;
  store_.Unload();
}

// ---- The camera and the microphone ----

bool SettingsManager::IsAvDenied(const SecurityContext* context, bool ask) {
  if (player_.settings.config.avHardwareDisable || !context) return true;
  if (context->IsPrivileged()) return false;
  SecurityContext* root = store_.RootSite();
  if (!root || !CanAccessQuietly(player_, *context, *root)) return true;

  if (avState_ == AvState::Undecided && store_.GetBool("always", root)) {
    avState_ = AvDecision(store_.GetBool("allow", root));
  } else if (avState_ == AvState::Undecided && ask) {
    avState_ = AvState::Asking;
    if (!panel_.IsAsking(PanelMode::Privacy)) panel_.Append(NewRequest<PrivacyRequest>(*root));
  }
  return !IsAvAllowed();
}

void SettingsManager::SetAvState(AvState state) {
  avState_ = state;
  player_.cameras->NotifyMuteStatus();
  player_.microphones->ReleaseAll();
}

bool SettingsManager::AskAvAgain(const SecurityContext* context) {
  if (avState_ != AvState::Denied) return false;
  avState_ = AvState::Undecided;
  IsAvDenied(context, true);
  return avState_ == AvState::Asking;
}

void SettingsManager::SendMuteStatus(ScriptObject& object, std::string_view className) {
  const auto scope = SecurityScope::FromObject(player_, &object);
  const std::string code =
      std::string(className) + (IsAvDenied(object.Domain(), false) ? ".Muted" : ".Unmuted");
  Handlers::Call(object, "onStatus", {StatusReport{code}.ToValue(player_)});
}

// ---- Storage ----

int64_t SettingsManager::AdministratorCap() const {
  constexpr int64_t kCaps[] = {kUnlimitedStorage, 0, 10'240, 102'400, 1'024'000, 10'240'000};
  return kCaps[player_.settings.config.localStorageLimit];
}

int64_t SettingsManager::StorageLimit(SecurityContext& site) {
  const int64_t cap = AdministratorCap();
  // The settings themselves have to be kept even where movies may store nothing.
  if (site.IsPrivileged()) return cap == 0 ? kUnlimitedStorage : cap;
  const int64_t kilobytes = store_.GetInt("klimit", &site);
  const int64_t limit = kilobytes > 0 ? kilobytes * kBytesPerKilobyte : kilobytes;
  return cap == kUnlimitedStorage || (limit >= kNeverStore && limit < cap) ? limit : cap;
}

void SettingsManager::RequestStorage(SecurityContext& site, int64_t bytes, int32_t objectSerial) {
  if (StorageCovers(StorageLimit(site), bytes) || !StorageCovers(AdministratorCap(), bytes))
    return player_.sharedObjects->FlushResult(objectSerial, bytes);
  panel_.Append(NewRequest<StorageRequest>(site, bytes, objectSerial));
}

// ---- Trust ----

const SettingsManager::Trust& SettingsManager::LoadTrust() {
  if (trust_) return *trust_;
  // Checks that are made while the store loads find it empty.
  Trust& trust = trust_.emplace(Trust());
  for (const std::string& name : store_.GetMemberNames("trustedPaths")) {
    if (const std::optional<std::string> path = Url::CanonicalLocalPath(name)) trust.paths.push_back(*path);
  }
  if (store_.GetBool("crossdomainAlways"))
    trust.legacyAnswer = store_.GetBool("crossdomainAllow") ? StandingAnswer::Allow : StandingAnswer::Deny;
  return trust;
}

bool SettingsManager::IsTrustedPath(std::string_view path) {
  const std::vector<std::string>& trusted = LoadTrust().paths;
  const std::optional<std::string> canonical = Url::CanonicalLocalPath(path);
  return canonical && std::any_of(trusted.begin(), trusted.end(), [&](const std::string& folder) {
           return (*canonical + '/').starts_with(folder + '/');
         });
}

void SettingsManager::AskLegacyDomain(SecurityContext& context, std::string_view accessor,
                                      std::string_view provider) {
  const auto request = NewRequest<LegacyDomainRequest>(context, std::string(accessor), std::string(provider));
  request->IsSettled() ? request->FinishUnasked() : panel_.Append(request);
}

void SettingsManager::RememberLocalSecurityPath(std::string_view path) {
  store_.SetText("localSecPath", path);
  store_.SetNumber("localSecPathTime", Time::NowUtcMs());
}

// ---- The panel ----

void SettingsManager::ShowPanel(int page) {
  if (page == static_cast<int>(SettingsPage::Help)) {
    const std::string help = player_.settings.config.makerSiteEndpoint + "/help/player_settings_";
    player_.OpenUrlInBrowser(help + std::string(UiLanguageCode()), "_blank", {});
  } else if (page != kLastPage) {
    store_.SetNumber("panel", page);
  }
  if (SecurityContext* root = store_.RootSite()) panel_.PutInFront(NewRequest<SettingsRequest>(*root));
}

bool SettingsManager::QueueModalPanel() {
  SecurityContext* root = store_.RootSite();
  return root && panel_.PutInFront(NewRequest<DownloadRequest>(*root));
}

}  // namespace lirra
