// Owns a player's security contexts and domains, decides which context a loaded movie gets, and tells the
// author and the user about refusals. The player's own, privileged context is never found by URL: only
// the code that starts a built-in movie asks for it.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "net/security/security_context.h"
#include "player/settings/player_config.h"
#include "player/warnings.h"

namespace lirra {

class Player;

// What a local movie asks for in its file attributes.
enum class ContextMode { FindOnly, LocalFiles, Network };

class SecurityManager {
 public:
  explicit SecurityManager(Player& player);
  ~SecurityManager();

  Player& player;
  bool warningsEnabled = true;
  bool promptEnabled = true;

  SecurityContext& PlayerContext();
  // Null when the URL already has a context of another version or mode; version 0 matches any.
  SecurityContext* FindOrCreateContext(const Url& url, int version, bool marked, ContextMode mode);
  SecurityContext* ContextForUrl(const Url& url);
  SecurityContext* ContextForUrlMarked(const Url& url);
  SecurityContext* ContextForUrlVersion(const Url& url, int version, ContextMode mode);
  SecurityContext* ContextForLoadedMovie(const Url& url, int version);
  SecurityContext& CopyContext(SecurityContext& context);

  // The domains keep these alive.
  std::vector<ScriptObject*> ListDomainGlobals() const;

  // The steps of the player's destruction. The records themselves stay until the manager goes.
  void DropWaitingRequests();
  void DropClassRegistries();
  void Clear();

  // One line of a security report, to the log and the debugger.
  void ReportLine(Warning warning, std::string_view first = {}, std::string_view second = {});
  // A whole report: the head line and that one.
  void Report(Warning warning, std::string_view first, std::string_view second = {});
  // Tells the user that a local movie was refused, once in the player's life.
  void ReportLocalViolation(std::string_view localPath, std::string_view target, bool targetIsPath,
                            int accessorVersion, int targetVersion);
  void ReportLocalAccess(const SecurityContext& accessor, const SecurityContext& target);
  void SaveLocalSecurityPath(std::string_view localPath);

  bool IsLocallyTrusted(std::string_view path) const;
  StandingAnswer LegacyLocalAnswer() const;

 private:
  SecurityContext& CreateContext(const Url& url, int version, bool marked, ContextMode mode);
  void Upgrade(SecurityContext& context, int version, ContextMode mode);
  void JoinDomains(SecurityContext& context, SandboxType sandbox);
  SandboxType ChooseSandbox(const Url& url, int version, ContextMode mode) const;
  SecurityDomain& FindOrCreateDomain(const Url& url, SandboxType sandbox, bool exactRules);

  std::vector<std::unique_ptr<SecurityDomain>> domains_;
  std::vector<std::unique_ptr<SecurityContext>> contexts_;
  std::unordered_map<std::string_view, SecurityContext*> contextsByUrl_;
  SecurityContext* playerContext_ = nullptr;
  bool promptSpent_ = false;
};

}  // namespace lirra
