// What the two configuration files say: qxs.cfg, in which an administrator restricts the player for the whole
// machine, and qx.cfg, in which a developer turns on warnings and the trace log. A default PlayerConfig is
// what holds without either file. docs/configuration.md describes the keys.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lirra {

// A standing answer to a security question. The values are those kept in the user's stored settings.
enum class StandingAnswer : uint8_t { Ask = 0, Deny = 2, Allow = 3 };

struct PlayerConfig {
  // The online settings pages and the maker's site, on a subdomain of the maker's.
  static std::string SettingsPageAt(std::string_view subdomain);
  static std::string MakerSiteAt(std::string_view subdomain);
  static constexpr std::string_view kDownloadHost = "download.corvantine.invalid";

  // The maker's service for add-on components. No key changes it.
  std::string productDownloadEndpoint = "https://" + std::string(kDownloadHost) + "/lirra/component";

  // The administrator's.
  std::string settingsPageEndpoint = SettingsPageAt("www");
  std::string makerSiteEndpoint = MakerSiteAt("www");
  bool avHardwareDisable = false;
  bool localFileReadDisable = false;
  bool fileUploadDisable = false;
  bool fileDownloadDisable = false;
  bool autoUpdateDisable = false;
  int32_t autoUpdateInterval = -1;
  std::string autoUpdateVersionUrl;
  std::string codeSignRootCert;
  std::string codeSignLogFile;
  bool disableProductDownload = false;
  std::string productDownloadBaseUrl;  // sections, each "[name]" and a URL
  int32_t localStorageLimit = 0;       // 0 to 5
  StandingAnswer legacyDomainMatching = StandingAnswer::Ask;
  StandingAnswer localFileLegacyAction = StandingAnswer::Ask;
  bool windowlessDisable = false;
  bool allowUserLocalTrust = true;
  bool convert8kAnd16kAudio = false;
  bool dumpGcStats = false;
  std::optional<bool> thirdPartyStorage;
  int32_t scriptStuckTimeoutMs = 0;

  // Either file's.
  bool disableIncrementalGc = false;

  // The developer's.
  bool errorReportingEnable = false;
  bool securityDialogReportingEnable = false;
  bool traceOutputFileEnable = false;
  std::string traceOutputFileName;
  int32_t maxWarnings = 100;
  bool enableLeakFile = false;

  // One key to a line; '#' begins a comment.
  void ParseAdminText(std::string_view text);
  // Keys count wherever they stand, even in a comment.
  void ParseDeveloperText(std::string_view text);

  // The download base URL of the named section, or else of the section "default".
  std::optional<std::string> ProductDownloadUrl(std::string_view name) const;
};

}  // namespace lirra
