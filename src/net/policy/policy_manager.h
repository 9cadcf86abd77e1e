// Decides whether a movie may read data from another host, by that host's cross-domain policy files.
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "net/policy/policy_check_request.h"

namespace lirra {

class PolicyManager {
 public:
  explicit PolicyManager(Player& player);

  void CheckRequest(std::unique_ptr<PolicyCheckRequest> request);
  // System.security.loadPolicyFile.
  void Register(std::string_view url, SecurityContext* requester);
  // Once a frame.
  void StartQueuedLoads();
  // `url` is the one that was asked for. There is no text when the load failed.
  void OnPolicyFileLoaded(std::string_view url, std::optional<std::string_view> text);
  void Clear();
};

}  // namespace lirra
