#include "net/policy/cross_domain_policy.h"

#include <algorithm>

#include "foundation/text/c_str.h"
#include "net/url/authority.h"
#include "net/url/url.h"

namespace lirra {
namespace {

// Taken apart before anything is decoded: an escaped '/' in the user name does not end the host, and ".." in
// the query climbs nowhere.
struct PlaceParts {
  explicit PlaceParts(std::string_view url) {
    constexpr std::string_view kSchemeEnd = "://";
    const size_t schemeEnd = url.find(kSchemeEnd);
    if (schemeEnd == url.npos) return;
    const std::string_view scheme = url.substr(0, schemeEnd + kSchemeEnd.size());
    const Authority parts = Authority::Split(url.substr(scheme.size()));
    origin = url.substr(0, url.size() - parts.rest.size());
    server = std::string(scheme).append(parts.host);
    if (parts.port) server.append(":").append(*parts.port);

    const size_t pathEnd = std::min(parts.rest.find_first_of("?#"), parts.rest.size());
    path = Url::DecodeDotSlash(parts.rest.substr(0, pathEnd));
    if (!path.starts_with('/')) path.insert(0, "/");
    query = Url::DecodeDotSlash(parts.rest.substr(pathEnd));
  }

  std::string origin;
  std::string server;  // The origin without its user information.
  std::string path;
  std::string query;
};

std::string DefaultPolicyUrlOf(const PlaceParts& parts) { return parts.origin + "/crossdomain.xml"; }

std::string GovernedBy(const PlaceParts& policy) {
  return policy.server + Url::DirectoryPart(policy.path + policy.query);
}

}  // namespace

PolicyTarget::PolicyTarget(std::string_view url) : socket(SocketTarget::Parse(url)) {
  const PlaceParts parts(socket ? socket->AsHttpUrl() : std::string(url));
  defaultPolicyUrl = DefaultPolicyUrlOf(parts);
  place = Url::CollapseDotSegments(parts.server + parts.path);
  if (place) place->append(parts.query).append("/");
}

CrossDomainPolicy::CrossDomainPolicy(std::string_view location)
    : url(location),
      socket(SocketTarget::Parse(url)),
      isDefault_(!socket && CStr::EqualsNoCase(url, DefaultPolicyUrlOf(PlaceParts(url)))),
      governs_(GovernedBy(PlaceParts(url))) {}

bool CrossDomainPolicy::Covers(const PolicyTarget& target) const {
  if (socket) return target.socket && CStr::EqualsNoCase(target.socket->host, socket->host);
  if (target.socket && target.socket->port < kFirstPublicPort) return false;
  return target.place && CStr::StartsWithNoCase(*target.place, governs_);
}

}  // namespace lirra
