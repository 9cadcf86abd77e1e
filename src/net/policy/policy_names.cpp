#include "net/policy/policy_names.h"

#include <algorithm>
#include <charconv>

#include "foundation/text/c_str.h"
#include "net/url/authority.h"
#include "platform/socket.h"

namespace lirra {

bool IsHostName(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return CStr::IsAsciiLetter(c) || c == '-'; }) &&
         !text.starts_with('.') && !text.ends_with('.') && text.find("..") == text.npos;
}

bool IsDottedAddress(std::string_view text) {
  int dots = 0;
  int digits = 0;
  int value = 0;
  for (const char c : text) {
    if (c == '.') {
      if (digits == 0) return false;
      ++dots;
      digits = value = 0;
    } else if (CStr::IsAsciiDigit(c)) {
      value = value * 10 + (c - '0');
      if (++digits > 3 || value > 255) return false;
    }
  }
  return dots == 3 && digits > 0;
}

std::optional<SocketTarget> SocketTarget::Parse(std::string_view text) {
  const auto location = CStr::StartsWithNoCase(text, kPrefix);
  if (!location) return std::nullopt;
  // With anything but a host and a port in it, one host's policy might be taken for another's.
  const Authority parts = Authority::Split(*location);
  if (parts.userInfo || !parts.port || !parts.rest.empty() || parts.host.find(':') != text.npos) return std::nullopt;
  if (!IsHostName(parts.host) && !IsDottedAddress(parts.host)) return std::nullopt;

  int port = 0;
  const char* const end = parts.port->data() + parts.port->size();
  if (std::from_chars(parts.port->data(), end, port).ptr != end || port < 1 || port > SocketAddress::kMaxPort) {
    return std::nullopt;
  }
  return SocketTarget{std::string(parts.host), port};
}

}  // namespace lirra
