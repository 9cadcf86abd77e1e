#include "net/url/url_scheme_list.h"

#include <algorithm>
#include <optional>

#include "foundation/text/c_str.h"
#include "net/url/authority.h"
#include "net/url/url.h"

namespace lirra::UrlSchemeList {
namespace {

std::optional<std::string_view> AfterListedScheme(std::string_view text) {
  for (const std::string_view prefix : {"http://", "https://", "ftp://", "rtmp://"}) {
    if (const auto rest = CStr::StartsWithNoCase(text, prefix)) return rest;
  }
  return std::nullopt;
}

std::string ReduceHostName(std::string_view host, bool exact) {
  if (host.ends_with('.')) host.remove_suffix(1);
  const bool isName =
      std::any_of(host.begin(), host.end(), CStr::IsAsciiLetter) && host.find('%') == host.npos;
  if (!exact && isName && std::count(host.begin(), host.end(), '.') >= 2) {
    host.remove_prefix(host.find('.') + 1);
  }
  return std::string(host);
}

}  // namespace

bool IsNetworkUrl(std::string_view text) { return AfterListedScheme(text).has_value(); }

std::string ReduceToHost(std::string_view text, bool exact) {
  auto location = AfterListedScheme(text);
  if (!location) location = CStr::StartsWithNoCase(text, "xmlsocket://");
  if (location) return ReduceHostName(Authority::Split(*location).host, exact);

  const Url url(text);
  return url.kind == UrlKind::UncHost ? ReduceHostName(url.host, exact) : std::string(text);
}

bool SameHost(std::string_view a, std::string_view b, bool exact) {
  return CStr::EqualsNoCase(ReduceToHost(a, exact), ReduceToHost(b, exact));
}

bool SameHostForNetwork(std::string_view a, std::string_view b, bool exact) {
  return (IsNetworkUrl(a) || Url(a).kind == UrlKind::UncHost) && SameHost(a, b, exact);
}

}  // namespace lirra::UrlSchemeList
