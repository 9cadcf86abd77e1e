// A package is a PKCS #7 signed message whose signer's certificate leads, through certificate authorities
// that the message carries, to the one root that the player trusts. The system's own roots count for nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace lirra {

struct PlayerConfig;

namespace ComponentManager {

// The signed content. The outcome goes to the administrator's log, if there is one.
std::optional<std::vector<uint8_t>> VerifyPackage(std::span<const uint8_t> package,
                                                  const PlayerConfig& config);

}  // namespace ComponentManager
}  // namespace lirra
