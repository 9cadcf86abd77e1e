// Decides whether a movie may read data from another host, by that host's cross-domain policy files. Each file
// is fetched once in the player's life; a request that needs one which has not arrived waits on it, and is
// judged afresh when it has.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "net/policy/policy_check_request.h"

namespace lirra {

class CrossDomainPolicy;

class PolicyManager {
 public:
  explicit PolicyManager(Player& player);
  ~PolicyManager();

  void CheckRequest(std::unique_ptr<PolicyCheckRequest> request);
  // System.security.loadPolicyFile.
  void Register(std::string_view url, SecurityContext* requester);
  // Once a frame.
  void StartQueuedLoads();
  // `url` is the one that was asked for. There is no text when the load failed.
  void OnPolicyFileLoaded(std::string_view url, std::optional<std::string_view> text);
  void Clear();

 private:
  std::optional<bool> DecideWithoutPolicy(PolicyCheckRequest& request) const;
  void CheckAgainstPolicies(std::unique_ptr<PolicyCheckRequest> request);
  void CheckLegacyDomain(std::unique_ptr<PolicyCheckRequest> request);
  void AskAboutLegacyDomain(std::unique_ptr<PolicyCheckRequest> request);

  CrossDomainPolicy* Find(std::string_view url) const;
  CrossDomainPolicy& Add(std::string_view url);
  void StartLoad(CrossDomainPolicy& policy);
  void StartSocketFetch(CrossDomainPolicy& policy);
  void Finish(CrossDomainPolicy& policy, std::optional<std::string_view> text);

  Player& player_;
  std::vector<std::unique_ptr<CrossDomainPolicy>> policies_;
  std::unordered_map<std::string, CrossDomainPolicy*> byLowerCaseUrl_;
  std::vector<CrossDomainPolicy*> unstarted_;
  int socketFetches_ = 0;
};

}  // namespace lirra
