#include "net/security/security_manager.h"
#include "player/player.h"

namespace lirra {

SecurityContext* Player::QueryHostSecurity(bool alternative) {
  const std::optional<std::string> page = HostSecurityQuery(alternative);
  return page ? security->ContextForUrlMarked(Url(*page)) : nullptr;
}

}  // namespace lirra
