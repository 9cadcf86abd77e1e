// One question to a foreign host: may this movie read from you? It is decided at most once, now or when the
// host's policy file has arrived, and is dropped undecided only when the player ends.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "foundation/memory.h"

namespace lirra {

class Player;
class SecurityContext;

class PolicyCheckRequest : public Pooled {
 public:
  // Owns whatever the operation needs in order to go on.
  using Decision = std::function<void(bool allowed)>;

  // Takes the requester's URL and rules from its context.
  PolicyCheckRequest(Player& player, SecurityContext* requester, std::string_view target, Decision decide);

  // Reports a refusal, then continues or fails the operation.
  void Decide(bool allowed);

  Player& player;
  SecurityContext* requester;
  std::string requesterUrl;
  std::string targetUrl;
  std::string requesterText;  // These two are what reports show.
  std::string targetText;
  bool exactRules;

 private:
  Decision decide_;
};

}  // namespace lirra
