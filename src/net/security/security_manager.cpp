#include "net/security/security_manager.h"

#include "net/policy/policy_check_request.h"
#include "player/player.h"
#include "player/settings/platform_settings.h"
#include "script/objects/script_object.h"
#include "stream/settings/settings_manager.h"

namespace lirra {
namespace {

// What a URL is taken for until its movie says otherwise.
constexpr int kAssumedVersion = 5;
constexpr int kPlayerContextVersion = 7;

bool SuitsRequest(const SecurityContext& context, int version, ContextMode mode) {
  if (version != 0 && version != context.version) return false;
  if (context.url.kind != UrlKind::File) return true;
  const SandboxType sandbox = context.GetSandboxType();
  return !(sandbox == SandboxType::LocalWithNetwork && mode == ContextMode::LocalFiles) &&
         !(sandbox == SandboxType::LocalWithFile && mode == ContextMode::Network);
}

}  // namespace

SecurityManager::SecurityManager(Player& player) : player(player) {}
SecurityManager::~SecurityManager() = default;

SecurityContext& SecurityManager::PlayerContext() {
  if (!playerContext_) {
    const Url url(player.settings.config.settingsPageEndpoint);
    domains_.push_back(std::make_unique<SecurityDomain>(*this, url, SandboxType::Remote, true, true));
    contexts_.push_back(std::make_unique<SecurityContext>(*this, url, kPlayerContextVersion));
    playerContext_ = contexts_.back().get();
    playerContext_->exactDomain = domains_.back().get();
  }
  return *playerContext_;
}

SecurityContext* SecurityManager::FindOrCreateContext(const Url& url, int version, bool marked,
                                                      ContextMode mode) {
  const bool mayCreate = version != 0 && mode != ContextMode::FindOnly;
  const auto found = contextsByUrl_.find(url.text);
  if (found == contextsByUrl_.end()) return mayCreate ? &CreateContext(url, version, marked, mode) : nullptr;

  SecurityContext& match = *found->second;
  if (marked && !match.marked) return &match;
  if (!marked && match.marked && mayCreate) {
    Upgrade(match, version, mode);
    return &match;
  }
  return SuitsRequest(match, version, mode) ? &match : nullptr;
}

SecurityContext* SecurityManager::ContextForUrl(const Url& url) {
  return FindOrCreateContext(url, kAssumedVersion, false, ContextMode::LocalFiles);
}

SecurityContext* SecurityManager::ContextForUrlMarked(const Url& url) {
  return FindOrCreateContext(url, kAssumedVersion, true, ContextMode::LocalFiles);
}

SecurityContext* SecurityManager::ContextForUrlVersion(const Url& url, int version, ContextMode mode) {
  return FindOrCreateContext(url, version, false, mode);
}

SecurityContext* SecurityManager::ContextForLoadedMovie(const Url& url, int version) {
  if (SecurityContext* known = ContextForUrlVersion(url, 0, ContextMode::FindOnly)) return known;
  SecurityContext& context =
      CreateContext(url, version != 0 ? version : kAssumedVersion, false, ContextMode::LocalFiles);
  context.madeOnArrival = true;
  return &context;
}

SecurityContext& SecurityManager::CopyContext(SecurityContext& context) {
  SecurityContext& copy =
      *contexts_.emplace_back(std::make_unique<SecurityContext>(*this, context.url, context.version));
  copy.marked = context.marked;
  copy.exactDomain = context.exactDomain;
  copy.legacyDomain = context.legacyDomain;
  copy.isCopy = true;
  copy.copiedFrom = &context;
  return copy;
}

SecurityContext& SecurityManager::CreateContext(const Url& url, int version, bool marked, ContextMode mode) {
  // From the first movie on, the host can no longer change its mind about the sandbox.
  player.settings.localFlags.known = true;
  player.settings.localFlags.fixed = true;

  auto made = std::make_unique<SecurityContext>(*this, url, version);
  made->marked = marked;
  JoinDomains(*made, ChooseSandbox(url, version, mode));
  SecurityContext& context = *contexts_.emplace_back(std::move(made));
  contextsByUrl_.emplace(context.url.text, &context);
  return context;
}

void SecurityManager::Upgrade(SecurityContext& context, int version, ContextMode mode) {
  const SandboxType sandbox = context.GetSandboxType();
  context.SetVersion(version);
  context.marked = false;
  const bool wantsNetwork = sandbox == SandboxType::LocalWithFile && mode == ContextMode::Network;
  JoinDomains(context, wantsNetwork ? SandboxType::LocalWithNetwork : sandbox);
}

void SecurityManager::JoinDomains(SecurityContext& context, SandboxType sandbox) {
  context.exactDomain = &FindOrCreateDomain(context.url, sandbox, true);
  if (context.version <= 6) context.legacyDomain = &FindOrCreateDomain(context.url, sandbox, false);
}

SandboxType SecurityManager::ChooseSandbox(const Url& url, int version, ContextMode mode) const {
  if (url.kind != UrlKind::File) return SandboxType::Remote;
  if (!player.settings.localFlags.sandboxing || IsLocallyTrusted(url.text)) return SandboxType::LocalTrusted;
  if (mode == ContextMode::Network) return SandboxType::LocalWithNetwork;
  const bool trustedAsOld = version <= 7 && LegacyLocalAnswer() == StandingAnswer::Allow;
  return trustedAsOld ? SandboxType::LocalTrusted : SandboxType::LocalWithFile;
}

SecurityDomain& SecurityManager::FindOrCreateDomain(const Url& url, SandboxType sandbox, bool exactRules) {
  for (const auto& domain : domains_) {
    if (domain->privileged || domain->sandbox != sandbox || domain->exactRules != exactRules) continue;
    if (exactRules && domain->url.IsSecure() != url.IsSecure()) continue;
    if (domain->Matches(url.text, exactRules)) return *domain;
  }
  return *domains_.emplace_back(std::make_unique<SecurityDomain>(*this, url, sandbox, exactRules, false));
}

bool SecurityManager::IsLocallyTrusted(std::string_view path) const {
  return player.settings.IsTrustedPath(path) ||
         (player.settings.config.allowUserLocalTrust && !player.shuttingDown &&
          player.settingsManager->IsTrustedPath(path));
}

StandingAnswer SecurityManager::LegacyLocalAnswer() const {
  const StandingAnswer configured = player.settings.config.localFileLegacyAction;
  return configured != StandingAnswer::Ask ? configured : player.settingsManager->LegacyLocalAnswer();
}

std::vector<ScriptObject*> SecurityManager::ListDomainGlobals() const {
  std::vector<ScriptObject*> globals;
  for (const auto& domain : domains_) {
    if (ScriptObject* global = domain->GlobalObject()) globals.push_back(global);
  }
  return globals;
}

void SecurityManager::DropWaitingRequests() {
  for (const auto& domain : domains_) domain->legacyWaiting.clear();
}

void SecurityManager::DropClassRegistries() {
  for (const auto& domain : domains_) domain->DropClassRegistry();
}

void SecurityManager::Clear() {
  for (const auto& domain : domains_) domain->SetGlobalObject(nullptr);
}

AtomMap* Player::CurrentClassRegistry() const {
  return currentContext ? &currentContext->ClassRegistry() : nullptr;
}

}  // namespace lirra
