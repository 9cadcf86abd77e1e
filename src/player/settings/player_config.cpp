#include "player/settings/player_config.h"

#include <algorithm>
#include <span>

#include "foundation/text/c_str.h"
#include "foundation/values/number_text.h"

namespace lirra {
namespace {

constexpr std::string_view kConfigLineBreaks = "\r\n";

// The text that follows a key, read as one type or another.
class ConfigValue {
 public:
  explicit ConfigValue(std::string_view afterKey)
      : rest_(afterKey.substr(std::min(afterKey.find_first_not_of(" ="), afterKey.size()))) {}

  bool Bool() const {
    return rest_.starts_with('1') || rest_.starts_with("true") || rest_.starts_with("yes");
  }
  std::string_view Text() const {
    return CStr::Trim(rest_.substr(0, rest_.find_first_of(kConfigLineBreaks)));
  }
  std::optional<int32_t> Int() const { return Number::ParseIntNarrow(Text(), 10, false); }

 private:
  std::string_view rest_;
};

struct ConfigKey {
  std::string_view name;
  void (*store)(PlayerConfig&, ConfigValue);
};

template <bool PlayerConfig::*kField>
void StoreBool(PlayerConfig& config, ConfigValue value) {
  config.*kField = value.Bool();
}

template <int32_t PlayerConfig::*kField>
void StoreInt(PlayerConfig& config, ConfigValue value) {
  config.*kField = value.Int().value_or(config.*kField);
}

template <std::string PlayerConfig::*kField>
void StoreText(PlayerConfig& config, ConfigValue value) {
  config.*kField = value.Text();
}

void StoreSettingsSubdomain(PlayerConfig& config, ConfigValue value) {
  const std::string_view label = value.Text();
  const auto fitsHost = [](char c) {
    return CStr::IsAsciiLetter(c) || CStr::IsAsciiDigit(c) || c == '-' || c == '.';
  };
  if (label.empty() || !std::all_of(label.begin(), label.end(), fitsHost)) return;
  config.settingsPageEndpoint = PlayerConfig::SettingsPageAt(label);
  config.makerSiteEndpoint = PlayerConfig::MakerSiteAt(label);
}

void StoreProductDownloadBaseUrl(PlayerConfig& config, ConfigValue value) {
  if (value.Text().find('[') == std::string_view::npos) config.productDownloadBaseUrl += "[default]";
  config.productDownloadBaseUrl += value.Text();
}

void StoreLocalStorageLimit(PlayerConfig& config, ConfigValue value) {
  constexpr int32_t kLargestLimit = 5;
  if (const auto limit = value.Int(); limit && *limit >= 0 && *limit <= kLargestLimit) {
    config.localStorageLimit = *limit;
  }
}

void StoreLegacyDomainMatching(PlayerConfig& config, ConfigValue value) {
  if (value.Int() == 0) config.legacyDomainMatching = StandingAnswer::Deny;
  if (value.Int() == 1) config.legacyDomainMatching = StandingAnswer::Allow;
}

void StoreLocalFileLegacyAction(PlayerConfig& config, ConfigValue value) {
  if (CStr::EqualsNoCase(value.Text(), "deny")) config.localFileLegacyAction = StandingAnswer::Deny;
  if (CStr::EqualsNoCase(value.Text(), "allow")) config.localFileLegacyAction = StandingAnswer::Allow;
}

// Neither file can take back what the other has asked for.
void StoreDisableIncrementalGc(PlayerConfig& config, ConfigValue value) {
  if (value.Bool()) config.disableIncrementalGc = true;
}

void StoreThirdPartyStorage(PlayerConfig& config, ConfigValue value) {
  config.thirdPartyStorage = value.Bool();
}

void StoreScriptStuckTimeout(PlayerConfig& config, ConfigValue value) {
  constexpr int32_t kMsPerSecond = 1000;
  if (const auto seconds = value.Int()) {
    config.scriptStuckTimeoutMs =
        std::clamp(*seconds, INT32_MIN / kMsPerSecond, INT32_MAX / kMsPerSecond) * kMsPerSecond;
  }
}

constexpr ConfigKey kAdminKeys[] = {
    {"SettingsSubdomain", StoreSettingsSubdomain},
    {"AVHardwareDisable", StoreBool<&PlayerConfig::avHardwareDisable>},
    {"LocalFileReadDisable", StoreBool<&PlayerConfig::localFileReadDisable>},
    {"FileUploadDisable", StoreBool<&PlayerConfig::fileUploadDisable>},
    {"FileDownloadDisable", StoreBool<&PlayerConfig::fileDownloadDisable>},
    {"AutoUpdateDisable", StoreBool<&PlayerConfig::autoUpdateDisable>},
    {"AutoUpdateInterval", StoreInt<&PlayerConfig::autoUpdateInterval>},
    {"AutoUpdateVersionUrl", StoreText<&PlayerConfig::autoUpdateVersionUrl>},
    {"CodeSignRootCert", StoreText<&PlayerConfig::codeSignRootCert>},
    {"DisableProductDownload", StoreBool<&PlayerConfig::disableProductDownload>},
    {"CodeSignLogFile", StoreText<&PlayerConfig::codeSignLogFile>},
    {"ProductDownloadBaseUrl", StoreProductDownloadBaseUrl},
    {"LocalStorageLimit", StoreLocalStorageLimit},
    {"LegacyDomainMatching", StoreLegacyDomainMatching},
    {"WindowlessDisable", StoreBool<&PlayerConfig::windowlessDisable>},
    {"LocalFileLegacyAction", StoreLocalFileLegacyAction},
    {"AllowUserLocalTrust", StoreBool<&PlayerConfig::allowUserLocalTrust>},
    {"Convert8kAnd16kAudio", StoreBool<&PlayerConfig::convert8kAnd16kAudio>},
    {"DumpGCStats", StoreBool<&PlayerConfig::dumpGcStats>},
    {"DisableIncrementalGC", StoreDisableIncrementalGc},
    {"ThirdPartyStorage", StoreThirdPartyStorage},
    {"ScriptStuckTimeout", StoreScriptStuckTimeout},
};

constexpr ConfigKey kReportingKeys[] = {
    {"ErrorReportingEnable", StoreBool<&PlayerConfig::errorReportingEnable>},
    {"SecurityDialogReportingEnable", StoreBool<&PlayerConfig::securityDialogReportingEnable>},
    {"TraceOutputFileEnable", StoreBool<&PlayerConfig::traceOutputFileEnable>},
    {"TraceOutputFileName", StoreText<&PlayerConfig::traceOutputFileName>},
    {"MaxWarnings", StoreInt<&PlayerConfig::maxWarnings>},
};

constexpr ConfigKey kMemoryKeys[] = {
    {"DisableIncrementalGC", StoreDisableIncrementalGc},
    {"EnableLeakFile", StoreBool<&PlayerConfig::enableLeakFile>},
};

// Acts on the first of the keys that the text begins with, and returns the text after it.
std::string_view ApplyLeadingKey(PlayerConfig& config, std::span<const ConfigKey> keys,
                                 std::string_view text) {
  for (const ConfigKey& key : keys) {
    if (const auto afterKey = CStr::StartsWithNoCase(text, key.name)) {
      key.store(config, ConfigValue(*afterKey));
      return *afterKey;
    }
  }
  return text;
}

std::optional<std::string> FindDownloadSection(std::string_view sections, std::string_view name) {
  const std::string heading = '[' + std::string(name) + ']';
  for (size_t at = sections.find('['); at != sections.npos; at = sections.find('[', at + 1)) {
    if (const auto url = CStr::StartsWithNoCase(sections.substr(at), heading)) {
      return std::string(url->substr(0, url->find('[')));
    }
  }
  return std::nullopt;
}

}  // namespace

std::string PlayerConfig::SettingsPageAt(std::string_view subdomain) {
  return "https://" + std::string(subdomain) + ".corvantine.invalid/support/lirraplayer/sys/settings";
}

std::string PlayerConfig::MakerSiteAt(std::string_view subdomain) {
  return "http://" + std::string(subdomain) + ".corvantine.invalid";
}

void PlayerConfig::ParseAdminText(std::string_view text) {
  while (!text.empty()) {
    const bool isKey = CStr::IsAsciiLetter(text.front());
    if (isKey) ApplyLeadingKey(*this, kAdminKeys, text);
    const bool endsLine = isKey || text.front() == '#';
    text.remove_prefix(endsLine ? std::min(text.find_first_of(kConfigLineBreaks), text.size()) : 1);
  }
}

void PlayerConfig::ParseDeveloperText(std::string_view text) {
  while (!text.empty()) {
    text = ApplyLeadingKey(*this, kReportingKeys, text);
    text = ApplyLeadingKey(*this, kMemoryKeys, text);
    if (!text.empty()) text.remove_prefix(1);
  }
}

std::optional<std::string> PlayerConfig::ProductDownloadUrl(std::string_view name) const {
  std::optional<std::string> url = FindDownloadSection(productDownloadBaseUrl, name);
  return url ? url : FindDownloadSection(productDownloadBaseUrl, "default");
}

}  // namespace lirra
