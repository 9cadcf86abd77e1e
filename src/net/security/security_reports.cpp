// How refusals reach the movie's author, as warnings, and the user, as the local-security prompt.

#include "debugger/debugger_client.h"
#include "foundation/text/c_str.h"
#include "foundation/text/str_buf.h"
#include "net/security/security.h"
#include "net/security/security_manager.h"
#include "platform/language.h"
#include "player/player.h"
#include "player/settings/platform_settings.h"
#include "stream/settings/settings_manager.h"

namespace lirra {
namespace {

std::string PathForDisplay(std::string_view text) {
  return Url::CanonicalLocalPath(text).value_or(std::string(text));
}

}  // namespace

void SecurityManager::ReportLine(Warning warning, std::string_view first, std::string_view second) {
  if (!warningsEnabled) return;
  player.Warn(WarningLevel::Serious, warning, first, second);
  if (player.debugger->IsConnected()) {
    player.debugger->SendTrace(StrBuf::Format(WarningText(warning), first, second));
  }
}

void SecurityManager::Report(Warning warning, std::string_view first, std::string_view second) {
  ReportLine(Warning::SecurityViolation);
  ReportLine(warning, first, second);
}

void Security::ReportLocalFileAccess(Player& player, std::string_view target, std::string_view requester,
                                     std::optional<Warning> reason) {
  SecurityManager& manager = *player.security;
  manager.Report(Warning::UrlAccessRefused, Url(target).TextWithoutUserInfo(),
                 Url(requester).TextWithoutUserInfo());
  if (reason) manager.ReportLine(*reason);
  if (CStr::StartsWithNoCase(target, "file:") && target.find("Temporary Internet Files") != target.npos) {
    manager.ReportLine(Warning::KnownBrowserIssue);
  }
}

void SecurityManager::ReportLocalAccess(const SecurityContext& accessor, const SecurityContext& target) {
  const bool isLocal = target.GetSandboxType() != SandboxType::Remote;
  ReportLocalViolation(accessor.url.text, isLocal ? target.url.text : target.url.DisplayHost(), isLocal,
                       accessor.version, target.version);
}

void SecurityManager::ReportLocalViolation(std::string_view localPath, std::string_view target,
                                           bool targetIsPath, int accessorVersion, int targetVersion) {
  if (promptSpent_ || !promptEnabled) return;
  // Newer content was written for the sandbox, so only its author wants to hear of it.
  const bool newContent = accessorVersion > 7 || targetVersion > 7;
  if (newContent && !player.settings.AuthorPromptEnabled()) return;
  promptSpent_ = true;
  if (!newContent && LegacyLocalAnswer() == StandingAnswer::Deny) return;

  SecurityQuestion question{PathForDisplay(localPath), std::string(target), targetIsPath};
  if (target != "<unknown>") {
    question.target = targetIsPath ? PathForDisplay(target) : StrBuf::Escaped(target, true);
  }
  if (player.RequestSecurityDialog(question) == SecurityAnswer::OpenSettings) {
    SaveLocalSecurityPath(question.moviePath);
  }
}

void SecurityManager::SaveLocalSecurityPath(std::string_view localPath) {
  player.settingsManager->RememberLocalSecurityPath(localPath);
  std::string page = player.settings.config.settingsPageEndpoint;
  page.append("/help/local_security_").append(UiLanguageCode().substr(0, 2));
  page.append(player.settings.AuthorPromptEnabled() ? "_author" : "_user");
  player.OpenUrlInBrowser(page, "_blank", {});
}

}  // namespace lirra
