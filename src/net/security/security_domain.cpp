#include "net/security/security_domain.h"

#include <algorithm>
#include <utility>

#include "foundation/gc/rooted.h"
#include "net/policy/policy_check_request.h"
#include "net/security/security_manager.h"
#include "net/url/url_scheme_list.h"
#include "player/player.h"
#include "player/settings/platform_settings.h"
#include "script/objects/atom_map.h"
#include "script/objects/script_object.h"

namespace lirra {

SecurityDomain::SecurityDomain(SecurityManager& manager, Url url, SandboxType sandbox, bool exactRules,
                               bool privileged)
    : manager(manager),
      url(std::move(url)),
      sandbox(sandbox),
      exactRules(exactRules),
      privileged(privileged),
      exactSettings{.exactMatching = exactRules} {}

SecurityDomain::~SecurityDomain() = default;

void SecurityDomain::SetGlobalObject(ScriptObject* object) { globalObject_ = object; }

AtomMap& SecurityDomain::ClassRegistry() {
  if (!classRegistry_) classRegistry_ = manager.player.gc.New<AtomMap>();
  return *classRegistry_.Get();
}

void SecurityDomain::DropClassRegistry() {
  if (classRegistry_) classRegistry_->Clear();
  classRegistry_ = nullptr;
}

bool SecurityDomain::Matches(std::string_view text, bool exact) const {
  if (text == manager.player.settings.config.settingsPageEndpoint) return privileged;
  if (privileged) return false;
  if (url.kind == UrlKind::File) return Url(text).kind == UrlKind::File;
  return UrlSchemeList::SameHostForNetwork(text, url.text, exact);
}

bool SecurityDomain::AllowListCheck(const SecurityDomain& target, std::span<const AllowEntry> movieList,
                                    std::span<const AllowEntry> domainList) const {
  if (&target == this || privileged) return true;
  if (target.privileged) {
    manager.Report(Warning::PrivilegedAccessRefused, url.TextWithoutUserInfo());
    return false;
  }
  if (exactRules && url.IsSecure() && Matches(target.url.text, true)) return true;

  const bool needsInsecureEntry = exactRules && target.url.IsSecure() && !url.IsSecure();
  const auto admits = [&](const AllowEntry& entry) {
    if (needsInsecureEntry && !entry.insecure) return false;
    return entry.wildcard || (sandbox == SandboxType::Remote && Matches(entry.url.text, exactRules));
  };
  if (std::any_of(movieList.begin(), movieList.end(), admits) ||
      std::any_of(domainList.begin(), domainList.end(), admits)) {
    return true;
  }
  manager.Report(Warning::MovieAccessRefused, url.TextWithoutUserInfo(), target.url.TextWithoutUserInfo());
  return false;
}

void SecurityDomain::ReleaseLegacyWaiting(bool allowed) {
  legacyDecision = allowed ? LegacyDecision::Allowed : LegacyDecision::Denied;
  for (const auto& request : std::exchange(legacyWaiting, {})) request->Decide(allowed);
}

}  // namespace lirra
