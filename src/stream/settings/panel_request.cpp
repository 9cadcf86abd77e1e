#include "stream/settings/panel_request.h"

#include "builtins/product_download.h"
#include "foundation/text/c_str.h"
#include "net/security/security_manager.h"
#include "player/movie/movie.h"
#include "player/player.h"
#include "script/objects/script_object.h"
#include "sound/microphone/microphone_list.h"
#include "stream/settings/settings_manager.h"
#include "stream/shared_objects/shared_object_list.h"
#include "stream/shared_objects/shared_object_store.h"
#include "video/camera/camera_list.h"

namespace lirra {
namespace {

int64_t WholeKilobytes(int64_t bytes) { return (bytes + kBytesPerKilobyte - 1) / kBytesPerKilobyte; }

SettingsStore& StoreOf(Player& player) { return player.settingsManager->Store(); }

}  // namespace

PanelRequest::PanelRequest(PanelMode panelMode, SecurityContext& context)
    : mode(panelMode), site(context), player_(context.manager.player) {}

ScriptObject& PanelRequest::NewInputFor(const std::string& domain) const {
  ScriptObject& input = *player_.NewObjectOfClass("Object");
  input.Set("domain", domain);
  input.Set("mode", static_cast<int>(mode));
  return input;
}

int64_t PanelRequest::SiteUsage() const {
  return player_.sharedObjects->SiteUsage(SharedObjectStore::SitesOf(site));
}

// ---- The settings ----

ScriptObject& SettingsRequest::NewInput() {
  ScriptObject& input = NewInputFor(SettingsStore::DomainOf(site));
  input.Set("kcurrent", WholeKilobytes(SiteUsage()));
  return input;
}

// A text other than "ok" names the setting that the panel has just stored.
bool SettingsRequest::Answer(std::optional<ScriptValue> response) {
  if (!response) return true;
  if (ScriptObject* question = response->ObjectOrNull()) {
    if (question->Get("query").Chars() == u"defaultmicrophone")
      question->Set("response", player_.microphones->PreferredDeviceName());
    return false;
  }
  const std::u16string_view text = response->Chars();
  if (text == u"ok") return true;
  if (text == u"allow") {
    player_.settingsManager->SetAvState(AvDecision(StoreOf(player_).GetBool("allow", &site)));
  } else if (text == u"defaultcamera") {
    player_.cameras->ReselectDevices();
  } else if (text == u"defaultmicrophone") {
    player_.microphones->ApplySettings();
  } else if (text == u"echosuppression" || text == u"gain") {
    player_.microphones->ApplyGainSettings();
  } else if (text == u"klimit") {
    EnforceStorageLimit();
  }
  return false;
}

void SettingsRequest::EnforceStorageLimit() {
  if (StorageCovers(player_.settingsManager->StorageLimit(site), SiteUsage())) return;
  player_.sharedObjects->DeleteSite(SharedObjectStore::SitesOf(site));
  const Movie* panel = player_.FindLevel(kSettingsPanelLevel);
  ScriptObject* input = panel ? panel->scriptObject->Get("inputState").ObjectOrNull() : nullptr;
  if (input) input->Set("kcurrent", WholeKilobytes(SiteUsage()));
}

// ---- More storage ----

bool StorageRequest::IsSettled() {
  const int64_t limit = player_.settingsManager->StorageLimit(site);
  return limit == kNeverStore || StorageCovers(limit, bytes_);
}

void StorageRequest::FinishUnasked() { player_.sharedObjects->FlushResult(objectSerial_, bytes_); }

ScriptObject& StorageRequest::NewInput() {
  StoreOf(player_).SetNumber("panel", static_cast<int>(SettingsPage::Storage));
  ScriptObject& input = NewInputFor(SettingsStore::DomainOf(site));
  input.Set("kcurrent", WholeKilobytes(SiteUsage()));
  input.Set("krequest", WholeKilobytes(bytes_));
  return input;
}

// The panel has raised the limit, or it has not.
bool StorageRequest::Answer(std::optional<ScriptValue>) {
  FinishUnasked();
  return true;
}

// ---- The camera and the microphone ----

bool PrivacyRequest::IsSettled() {
  SettingsStore& store = StoreOf(player_);
  return player_.settingsManager->IsAvAllowed() ||
         (store.GetBool("always", &site) && !store.GetBool("allow", &site));
}

ScriptObject& PrivacyRequest::NewInput() {
  StoreOf(player_).SetNumber("panel", static_cast<int>(SettingsPage::Privacy));
  return NewInputFor(SettingsStore::DomainOf(site));
}

bool PrivacyRequest::Answer(std::optional<ScriptValue> response) {
  const bool allowed = response && response->ToInt32(player_) == 1;
  StoreOf(player_).WriteDefaults(&site);
  StoreOf(player_).SetBool("allow", allowed, &site);
  player_.settingsManager->SetAvState(AvDecision(allowed));
  return true;
}

// ---- An add-on component ----

bool DownloadRequest::IsSettled() { return !player_.productDownload; }

ScriptObject& DownloadRequest::NewInput() { return player_.productDownload->NewPanelInput(); }

bool DownloadRequest::Answer(std::optional<ScriptValue> response) {
  if (player_.productDownload && !player_.productDownload->HandlePanelCall(response)) return false;
  player_.productDownload.reset();
  return true;
}

// ---- Old content and a neighboring host ----

bool LegacyDomainRequest::IsSettled() { return StoreOf(player_).GetBool("crossdomainAlways"); }

void LegacyDomainRequest::FinishUnasked() {
  site.Domain().ReleaseLegacyWaiting(StoreOf(player_).GetBool("crossdomainAllow"));
}

ScriptObject& LegacyDomainRequest::NewInput() {
  ScriptObject& input = NewInputFor(accessor_);
  input.Set("accessorDomain", accessor_);
  input.Set("providerDomain", provider_);
  return input;
}

bool LegacyDomainRequest::Answer(std::optional<ScriptValue> response) {
  const std::string text = response ? response->ToUtf8() : "";
  const std::optional<std::string_view> remembered = CStr::StartsWithNoCase(text, "always_");
  const bool allowed = CStr::EqualsNoCase(remembered.value_or(text), "allow");
  if (remembered) {
    StoreOf(player_).SetBool("crossdomainAllow", allowed);
    StoreOf(player_).SetBool("crossdomainAlways", true);
  }
  site.Domain().ReleaseLegacyWaiting(allowed);
  return true;
}

}  // namespace lirra
