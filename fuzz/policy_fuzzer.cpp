// The input is the URL of a policy, a target and the policy's text, on a line each.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "net/policy/cross_domain_policy.h"
#include "net/url/url_scheme_list.h"

namespace {

std::string_view TakeLine(std::string_view& text) {
  const std::string_view line = text.substr(0, text.find('\n'));
  text.remove_prefix(line.size() + (line.size() < text.size()));
  return line;
}

bool IsReachable(std::string_view url) {
  return lirra::UrlSchemeList::IsNetworkUrl(url) || lirra::SocketTarget::Parse(url);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lirra;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string_view location = TakeLine(text);
  const std::string_view target = TakeLine(text);

  // No policy speaks for a host other than the one that would be connected to.
  if (IsReachable(location) && IsReachable(target) && CrossDomainPolicy(location).Covers(PolicyTarget(target)) &&
      !UrlSchemeList::SameHost(location, target, true)) {
    std::abort();
  }

  const auto file = PolicyFile::Parse(text);
  if (file && file->Allows("a.example", true) && text.find("allow-access-from") == text.npos) std::abort();
  const auto served = PolicyFile::Parse(text, kFirstPublicPort);
  if (served && served->AllowsSocket("a.example", kFirstPublicPort - 1)) std::abort();
  return 0;
}
