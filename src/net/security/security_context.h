// Where a movie came from, and so what it may do. A context belongs to one domain under the exact rules
// and, for content before version 7, to a second one under the legacy rules. Contexts and domains are owned
// by the SecurityManager and last as long as the player, so a plain pointer to either is always safe.
#pragma once

#include <vector>

#include "foundation/memory.h"
#include "net/security/security_domain.h"
#include "net/url/url.h"

namespace lirra {

class SecurityContext : public Pooled {
 public:
  SecurityContext(SecurityManager& manager, Url url, int version);

  SecurityManager& manager;
  const Url url;
  int version = 0;
  bool madeOnArrival = false;  // Made when the movie's data arrived, before any request named it.
  bool isCopy = false;         // The built-in classes' stand-in for `copiedFrom`.
  bool marked = false;         // Made only to ask about trust.
  SecurityContext* copiedFrom = this;
  SecurityDomain* exactDomain = nullptr;
  SecurityDomain* legacyDomain = nullptr;
  std::vector<AllowEntry> allowList;

  bool IsPrivileged() const { return exactDomain->privileged; }
  bool UsesExactDomains() const { return version > 6 || IsPrivileged(); }
  // The domain in force.
  SecurityDomain& Domain() const { return UsesExactDomains() ? *exactDomain : *legacyDomain; }
  SandboxType GetSandboxType() const { return Domain().sandbox; }
  ScriptObject* GlobalObject() const { return Domain().GlobalObject(); }
  AtomMap& ClassRegistry() const { return Domain().ClassRegistry(); }

  void SetVersion(int newVersion);

  // System.exactSettings, which can be changed only until it has first been used.
  bool ExactDomainMatching();
  void SetExactDomainMatching(bool exact);
  void MarkExactQueried();
  // The name under which settings and stored data of `location` are kept for this movie.
  std::string DomainText(const Url& location, bool exact);

  // Whether code of this movie may touch objects of the target's. A refusal is reported.
  bool CanAccess(const SecurityContext* target, bool allowArrival) const;

 private:
  ExactSettings& ExactSettingsInForce();
  bool CanCrossDomains(const SecurityContext& target, const SecurityDomain& from,
                       const SecurityDomain& to) const;
  bool RefuseAccess(const SecurityContext& target, bool tellUser) const;

  ExactSettings exactSettings_;
};

}  // namespace lirra
