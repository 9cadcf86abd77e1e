// All the movies that may touch one another freely. They share one sandbox, one `_global` and one registry
// of classes.
#pragma once

#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "foundation/gc/rooted.h"
#include "foundation/memory.h"
#include "net/security/sandbox_type.h"
#include "net/url/url.h"

namespace lirra {

class AtomMap;
class PolicyCheckRequest;
class ScriptObject;
class SecurityManager;

// What one call of allowDomain or allowInsecureDomain lets in.
struct AllowEntry {
  bool wildcard = false;
  Url url;
  bool insecure = false;  // Also lets plain HTTP movies into an HTTPS one.
};

struct ExactSettings {
  bool exactMatching = false;
  bool exactQueried = false;
};

// The user's answer about old content that reads from a neighboring host.
enum class LegacyDecision { NotAsked, Asking, Denied, Allowed };

class SecurityDomain : public Pooled {
 public:
  SecurityDomain(SecurityManager& manager, Url url, SandboxType sandbox, bool exactRules, bool privileged);
  ~SecurityDomain();

  SecurityManager& manager;
  const Url url;  // Of the movie that made the domain.
  const SandboxType sandbox;
  const bool exactRules;
  const bool privileged;  // Only the player's own.
  ExactSettings exactSettings;
  std::vector<AllowEntry> allowList;
  LegacyDecision legacyDecision = LegacyDecision::NotAsked;
  std::vector<std::unique_ptr<PolicyCheckRequest>> legacyWaiting;

  // Null until the built-in classes have been installed.
  ScriptObject* GlobalObject() const { return globalObject_; }
  void SetGlobalObject(ScriptObject* object);
  AtomMap& ClassRegistry();
  void DropClassRegistry();

  bool Matches(std::string_view text, bool exact) const;
  // Whether this domain is let into `target` by one of the lists. A refusal is reported.
  bool AllowListCheck(const SecurityDomain& target, std::span<const AllowEntry> movieList,
                      std::span<const AllowEntry> domainList) const;
  // Decides every request that waited for the user's answer.
  void ReleaseLegacyWaiting(bool allowed);

 private:
  RootedObject<> globalObject_;
  RootedPtr<AtomMap> classRegistry_;
};

}  // namespace lirra
