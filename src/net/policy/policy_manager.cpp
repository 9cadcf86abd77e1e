#include "net/policy/policy_manager.h"

#include <utility>

#include "foundation/tasks/io_task_registry.h"
#include "foundation/text/c_str.h"
#include "net/policy/cross_domain_policy.h"
#include "net/policy/socket_policy_connection.h"
#include "net/security/security.h"
#include "net/security/security_context.h"
#include "net/url/url_scheme_list.h"
#include "player/loading/load_request.h"
#include "player/player.h"
#include "player/settings/platform_settings.h"
#include "stream/settings/settings_manager.h"

namespace lirra {
namespace {

// A plain movie could have been tampered with on its way, so a secure host does not take it for its own.
bool ReachesUpToSecure(const PolicyCheckRequest& request) {
  return Url::IsSecure(request.targetUrl) && !Url::IsSecure(request.requesterUrl);
}

bool IsFromLocalMovie(const PolicyCheckRequest& request) {
  return request.requester->GetSandboxType() == SandboxType::LocalWithNetwork;
}

bool Grants(const CrossDomainPolicy& policy, const PolicyCheckRequest& request, const PolicyTarget& target) {
  const std::string name = IsFromLocalMovie(request) ? std::string(PolicyFile::kAnyone)
                                                     : UrlSchemeList::ReduceToHost(request.requesterUrl, true);
  return policy.socket ? policy.file->AllowsSocket(name, target.socket->port)
                       : policy.file->Allows(name, ReachesUpToSecure(request));
}

}  // namespace

PolicyManager::PolicyManager(Player& player) : player_(player) {}
PolicyManager::~PolicyManager() = default;

void PolicyManager::CheckRequest(std::unique_ptr<PolicyCheckRequest> request) {
  if (const auto allowed = DecideWithoutPolicy(*request)) return request->Decide(*allowed);
  CheckAgainstPolicies(std::move(request));
}

std::optional<bool> PolicyManager::DecideWithoutPolicy(PolicyCheckRequest& request) const {
  if (!request.requester || request.requester->IsPrivileged()) return true;
  const SandboxType sandbox = request.requester->GetSandboxType();
  if (sandbox == SandboxType::LocalWithFile || sandbox == SandboxType::LocalTrusted) return true;

  std::string& target = request.targetUrl;
  if (target.find(':') == target.npos) target = player_.ResolveUrl(target).text;
  if (target.find(':') == target.npos) return true;

  const auto socket = SocketTarget::Parse(target);
  if (!socket && !UrlSchemeList::IsNetworkUrl(target)) return IsFromLocalMovie(request) && Url(target).IsLocalFile();

  const bool needsNoPolicy = sandbox == SandboxType::Remote && !ReachesUpToSecure(request) &&
                             (!socket || socket->port >= kFirstPublicPort) &&
                             UrlSchemeList::SameHost(request.requesterUrl, target, true);
  return needsNoPolicy ? std::optional(true) : std::nullopt;
}

void PolicyManager::CheckAgainstPolicies(std::unique_ptr<PolicyCheckRequest> request) {
  const PolicyTarget target(request->targetUrl);
  CrossDomainPolicy* pending = nullptr;
  bool defaultKnown = false;
  bool refused = false;
  for (const auto& policy : policies_) {
    if (!policy->Covers(target)) continue;
    defaultKnown |= policy->IsDefault();
    if (policy->state != CrossDomainPolicy::State::Finished) pending = policy.get();
    if (!policy->file) continue;
    if (Grants(*policy, *request, target)) return request->Decide(true);
    refused = true;
  }

  if (pending) return pending->waiting.push_back(std::move(request));
  if (defaultKnown) return refused ? request->Decide(false) : CheckLegacyDomain(std::move(request));
  // The default policy is no help with a low port, nor with a target whose place cannot be told.
  if (!CrossDomainPolicy(target.defaultPolicyUrl).Covers(target)) return request->Decide(false);
  Add(target.defaultPolicyUrl).waiting.push_back(std::move(request));
}

void PolicyManager::CheckLegacyDomain(std::unique_ptr<PolicyCheckRequest> request) {
  if (player_.shuttingDown) return;
  if (IsFromLocalMovie(*request) || request->exactRules ||
      !UrlSchemeList::SameHost(request->requesterUrl, request->targetUrl, false)) {
    return request->Decide(false);
  }
  const StandingAnswer configured = player_.settings.config.legacyDomainMatching;
  if (configured != StandingAnswer::Ask) return request->Decide(configured == StandingAnswer::Allow);

  SecurityDomain& domain = request->requester->Domain();
  switch (domain.legacyDecision) {
    case LegacyDecision::Allowed: return request->Decide(true);
    case LegacyDecision::Denied: return request->Decide(false);
    case LegacyDecision::Asking: return domain.legacyWaiting.push_back(std::move(request));
    case LegacyDecision::NotAsked: return AskAboutLegacyDomain(std::move(request));
  }
}

void PolicyManager::AskAboutLegacyDomain(std::unique_ptr<PolicyCheckRequest> request) {
  player_.Warn(WarningLevel::Security, Warning::LegacyDomainMatch,
               Url(request->requesterText).TextWithoutUserInfo(), Url(request->targetText).TextWithoutUserInfo());
  // The hosts may be one and the same when it is the schemes that differ.
  const auto shown = [withScheme = ReachesUpToSecure(*request)](std::string_view url) {
    return (withScheme ? Url::SchemeOf(url) + "//" : "") + UrlSchemeList::ReduceToHost(url, true);
  };
  const std::string accessor = shown(request->requesterUrl);
  const std::string provider = shown(request->targetUrl);

  SecurityContext& requester = *request->requester;
  requester.Domain().legacyWaiting.push_back(std::move(request));
  requester.Domain().legacyDecision = LegacyDecision::Asking;
  player_.settingsManager->AskLegacyDomain(requester, accessor, provider);
}

void PolicyManager::Register(std::string_view url, SecurityContext* requester) {
  const auto socket = SocketTarget::Parse(url);
  if (!requester || Find(url) || (!socket && !UrlSchemeList::IsNetworkUrl(url))) return;
  // The check may show a dialog, so the policy is looked for again.
  if (Security::CheckLoadUrl(socket ? socket->AsHttpUrl() : std::string(url), *requester) && !Find(url)) Add(url);
}

CrossDomainPolicy* PolicyManager::Find(std::string_view url) const {
  const auto found = byLowerCaseUrl_.find(CStr::ToLowerAscii(url));
  return found != byLowerCaseUrl_.end() ? found->second : nullptr;
}

CrossDomainPolicy& PolicyManager::Add(std::string_view url) {
  CrossDomainPolicy& policy = *policies_.emplace_back(std::make_unique<CrossDomainPolicy>(url));
  byLowerCaseUrl_.emplace(CStr::ToLowerAscii(url), &policy);
  unstarted_.push_back(&policy);
  return policy;
}

void PolicyManager::StartQueuedLoads() {
  constexpr int kMaxSocketFetches = 2;
  if (player_.shuttingDown) return;
  for (CrossDomainPolicy* policy : std::exchange(unstarted_, {})) {
    if (!policy->socket) {
      StartLoad(*policy);
    } else if (socketFetches_ < kMaxSocketFetches) {
      StartSocketFetch(*policy);
    } else {
      unstarted_.push_back(policy);
    }
  }
}

void PolicyManager::StartLoad(CrossDomainPolicy& policy) {
  policy.state = CrossDomainPolicy::State::Loading;
  LoadRequest request;
  request.url = policy.url;
  request.kind.policyFile = true;
  if (!player_.DispatchUrlRequest(request, nullptr)) Finish(policy, std::nullopt);
}

void PolicyManager::StartSocketFetch(CrossDomainPolicy& policy) {
  policy.state = CrossDomainPolicy::State::Loading;
  ++socketFetches_;
  auto* connection = new SocketPolicyConnection(player_, [this, &policy](auto text) { Finish(policy, text); });
  policy.connection = connection->Id();
  if (!connection->Connect(policy.socket->host, policy.socket->port)) Finish(policy, std::nullopt);
}

void PolicyManager::OnPolicyFileLoaded(std::string_view url, std::optional<std::string_view> text) {
  if (CrossDomainPolicy* policy = Find(url)) Finish(*policy, text);
}

void PolicyManager::Finish(CrossDomainPolicy& policy, std::optional<std::string_view> text) {
  if (policy.state != CrossDomainPolicy::State::Loading) return;
  policy.state = CrossDomainPolicy::State::Finished;
  if (text) policy.file = PolicyFile::Parse(*text, policy.socket ? std::optional(policy.socket->port) : std::nullopt);
  if (policy.socket) --socketFetches_;
  for (auto& request : std::exchange(policy.waiting, {})) CheckAgainstPolicies(std::move(request));
}

void PolicyManager::Clear() {
  for (const auto& policy : policies_) {
    if (IoTask* task = player_.settings.IoTasks().FindLive(policy->connection)) {
      static_cast<SocketPolicyConnection*>(task)->Drop();
    }
  }
  unstarted_.clear();
  byLowerCaseUrl_.clear();
  policies_.clear();
  socketFetches_ = 0;
}

}  // namespace lirra
