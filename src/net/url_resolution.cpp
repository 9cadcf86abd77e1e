#include "player/player.h"

namespace lirra {

Url Player::ResolveUrl(std::string_view text) const {
  return Url(text, !baseText || *baseText == "." ? baseUrl : Url(*baseText));
}

Url Player::ResolveUrlIfBased(std::string_view text) const { return baseText ? ResolveUrl(text) : Url(text); }

}  // namespace lirra
