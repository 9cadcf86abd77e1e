// System.showSettings, System.exactSettings and the panel's help link.
#include "builtins/native_dispatch.h"
#include "foundation/text/str_buf.h"
#include "net/security/security_context.h"
#include "player/player.h"
#include "player/settings/platform_settings.h"
#include "script/objects/native_call.h"
#include "stream/settings/panel_request.h"
#include "stream/settings/settings_manager.h"

namespace lirra {
namespace {

enum class SettingsMethod { ShowSettings, GetExactSettings, SetExactSettings, OpenHelp = 99 };

void ShowSettings(NativeCall& call, const SecurityContext& movie) {
  constexpr int kAskAgain = -2;
  SettingsManager& manager = *call.player.settingsManager;
  const int page = call.IntOr(0, SettingsManager::kLastPage);
  if (page == kAskAgain) return call.Return(manager.AskAvAgain(&movie));
  manager.ShowPanel(page >= 0 && page <= static_cast<int>(SettingsPage::Help) ? page
                                                                              : SettingsManager::kLastPage);
}

void OpenHelp(NativeCall& call) {
  if (call.Count() != 2) return;
  const std::string panel = StrBuf::Escaped(call.Text(0), true);
  const std::string language = StrBuf::Escaped(call.Text(1), true);
  const std::string& site = call.player.settings.config.makerSiteEndpoint;
  call.player.OpenUrlInBrowser(site + "/bin/lirrahelp.cgi?panel=" + panel + "&lang=" + language, "_blank",
                               {});
}

}  // namespace

void NativeSettings(NativeCall& call) {
  SecurityContext* movie = call.player.callerContext;
  if (!movie) return;
  switch (call.Method<SettingsMethod>()) {
    case SettingsMethod::ShowSettings: return ShowSettings(call, *movie);
    case SettingsMethod::GetExactSettings: return call.Return(movie->ExactDomainMatching());
    case SettingsMethod::SetExactSettings: return movie->SetExactDomainMatching(call.Bool(0));
    case SettingsMethod::OpenHelp: return OpenHelp(call);
  }
}

}  // namespace lirra
