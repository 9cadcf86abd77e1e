#include "net/url/authority.h"

#include <algorithm>

namespace lirra {

Authority Authority::Split(std::string_view text) {
  Authority parts;
  const size_t end = std::min(text.find_first_of("/\\?#"), text.size());
  parts.host = text.substr(0, end);
  parts.rest = text.substr(end);

  if (const size_t at = parts.host.rfind('@'); at != text.npos) {
    parts.userInfo = parts.host.substr(0, at);
    parts.host.remove_prefix(at + 1);
  }
  // The colons inside a bracketed IPv6 address name no port.
  if (const size_t colon = parts.host.find_last_of(":]"); colon != text.npos && parts.host[colon] == ':') {
    parts.port = parts.host.substr(colon + 1);
    parts.host = parts.host.substr(0, colon);
  }
  return parts;
}

}  // namespace lirra
