#include "net/security/security_context.h"

#include "net/security/security_manager.h"

namespace lirra {

SecurityContext::SecurityContext(SecurityManager& manager, Url url, int version)
    : manager(manager), url(std::move(url)), version(version), exactSettings_{.exactMatching = version > 7} {}

void SecurityContext::SetVersion(int newVersion) {
  if (IsPrivileged() && newVersion <= 6) return;
  version = newVersion;
  exactSettings_.exactMatching = version > 7;
}

ExactSettings& SecurityContext::ExactSettingsInForce() {
  return version > 7 ? exactSettings_ : Domain().exactSettings;
}

bool SecurityContext::ExactDomainMatching() { return ExactSettingsInForce().exactMatching; }

void SecurityContext::SetExactDomainMatching(bool exact) {
  ExactSettings& settings = ExactSettingsInForce();
  if (!settings.exactQueried) settings.exactMatching = exact;
}

void SecurityContext::MarkExactQueried() { ExactSettingsInForce().exactQueried = true; }

std::string SecurityContext::DomainText(const Url& location, bool exact) {
  if (location.kind == UrlKind::File || exact || IsPrivileged()) return location.DomainText(true);
  MarkExactQueried();
  return location.DomainText(ExactDomainMatching());
}

bool SecurityContext::CanAccess(const SecurityContext* target, bool allowArrival) const {
  if (target == this) return true;
  if (!target) return false;

  const bool exact = UsesExactDomains() || target->UsesExactDomains();
  const SecurityDomain& from = *(exact ? exactDomain : legacyDomain);
  const SecurityDomain& to = *(exact ? target->exactDomain : target->legacyDomain);
  if (&from == &to)
    return from.sandbox != SandboxType::LocalWithFile || !marked || RefuseAccess(*target, true);

  // Content before version 6 knew no borders between movies.
  if ((version >= 1 && version <= 5 && target->version < 6) || IsPrivileged()) return true;
  if (target->IsPrivileged()) {
    manager.Report(Warning::PrivilegedAccessRefused, url.TextWithoutUserInfo());
    return false;
  }
  return (allowArrival && target->madeOnArrival) || CanCrossDomains(*target, from, to);
}

// What a local movie has read from files must not reach the network through another movie, whatever the
// two of them allow each other.
bool SecurityContext::CanCrossDomains(const SecurityContext& target, const SecurityDomain& from,
                                      const SecurityDomain& to) const {
  using enum SandboxType;
  if (from.sandbox == LocalTrusted) return true;
  if (from.sandbox == LocalWithFile && to.sandbox == Remote) return RefuseAccess(target, true);
  if ((from.sandbox == LocalWithFile && to.sandbox == LocalWithNetwork) ||
      (from.sandbox == LocalWithNetwork && to.sandbox == LocalWithFile)) {
    return RefuseAccess(target, false);
  }

  const auto domainList = target.version <= 7 ? std::span(to.allowList) : std::span<const AllowEntry>();
  if (!from.AllowListCheck(to, target.allowList, domainList)) return false;
  return from.sandbox != Remote || to.sandbox != LocalWithFile || target.RefuseAccess(*this, true);
}

bool SecurityContext::RefuseAccess(const SecurityContext& target, bool tellUser) const {
  manager.Report(Warning::MovieAccessRefused, url.TextWithoutUserInfo(), target.url.TextWithoutUserInfo());
  if (tellUser) manager.ReportLocalAccess(*this, target);
  return false;
}

}  // namespace lirra
