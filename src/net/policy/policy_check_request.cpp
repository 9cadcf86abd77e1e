#include "net/policy/policy_check_request.h"

#include <utility>

#include "net/security/security.h"
#include "net/security/security_context.h"
#include "player/player.h"

namespace lirra {

PolicyCheckRequest::PolicyCheckRequest(Player& player, SecurityContext* requester, std::string_view target,
                                       Decision decide)
    : player(player),
      requester(requester),
      requesterUrl(requester ? requester->url.text : ""),
      targetUrl(target),
      requesterText(requesterUrl),
      targetText(target),
      exactRules(!requester || requester->UsesExactDomains()),
      decide_(std::move(decide)) {}

void PolicyCheckRequest::Decide(bool allowed) {
  const Decision decide = std::exchange(decide_, nullptr);
  if (!decide || player.shuttingDown) return;
  if (!allowed) Security::ReportLocalFileAccess(player, targetText, requesterText);
  decide(allowed);
}

}  // namespace lirra
