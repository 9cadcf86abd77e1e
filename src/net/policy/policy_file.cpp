#include "net/policy/policy_file.h"

#include <algorithm>
#include <utility>

#include "builtins/xml/xml_tokenizer.h"
#include "foundation/text/c_str.h"
#include "net/policy/policy_names.h"
#include "platform/socket.h"

namespace lirra {
namespace {

constexpr std::string_view kSubdomainsOf = "*.";

bool IsDomainPattern(std::string_view domain) {
  if (const auto suffix = CStr::StartsWith(domain, kSubdomainsOf)) return IsHostName(*suffix);
  return domain == PolicyFile::kAnyone || IsHostName(domain) || IsDottedAddress(domain);
}

// A number that is too large stays too large.
std::optional<int> TakePort(std::string_view& text) {
  std::optional<int> port;
  for (; !text.empty() && CStr::IsAsciiDigit(text[0]); text.remove_prefix(1)) {
    port = std::min(port.value_or(0) * 10 + (text[0] - '0'), SocketAddress::kMaxPort + 1);
  }
  return port;
}

bool TakeMark(std::string_view& text, char mark) {
  if (!text.starts_with(mark)) return false;
  text.remove_prefix(1);
  return true;
}

}  // namespace

std::optional<PolicyFile> PolicyFile::Parse(std::string_view text, std::optional<int> socketPort) {
  PolicyFile file;
  bool isPolicy = false;
  bool inPolicy = false;
  bool inEntry = false;
  XmlTokenizer tokenizer(text, {});
  XmlStatus status;
  for (XmlTag tag; (status = tokenizer.NextToken(tag)) == XmlStatus::Ok;) {
    if (tag.kind != XmlTokenKind::Tag) continue;
    if (tag.name == "cross-domain-policy") {
      if (inPolicy) break;
      isPolicy = true;
      inPolicy = !tag.emptyElement;
    } else if (tag.name == "/cross-domain-policy") {
      inPolicy = false;
    } else if (tag.name == "allow-access-from") {
      if (inEntry) break;
      inEntry = !tag.emptyElement;
      if (inPolicy) file.AddEntry(tag, socketPort);
    } else if (tag.name == "/allow-access-from") {
      inEntry = false;
    }
  }
  if (!isPolicy) return std::nullopt;
  return status == XmlStatus::End && !inPolicy && !inEntry ? std::move(file) : PolicyFile();
}

void PolicyFile::AddEntry(const XmlTag& tag, std::optional<int> socketPort) {
  const auto domain = tag.GetAttribute("domain");
  if (!domain || !IsDomainPattern(*domain)) return;
  Entry entry{std::string(*domain), CStr::EqualsNoCase(tag.GetAttribute("secure").value_or(""), "false"), {}};
  if (socketPort) {
    const int lowest = *socketPort < kFirstPublicPort ? 1 : kFirstPublicPort;
    entry.ports = ParsePorts(tag.GetAttribute("to-ports").value_or(""), lowest);
    if (entry.ports.empty()) return;
  }
  entries_.push_back(std::move(entry));
}

std::vector<PolicyFile::PortRange> PolicyFile::ParsePorts(std::string_view text, int lowest) {
  if (text == "*") return {{lowest, SocketAddress::kMaxPort}};
  std::vector<PortRange> ranges;
  while (!text.empty()) {
    const auto first = TakePort(text);
    const auto last = TakeMark(text, '-') ? TakePort(text) : first;
    if (!first || !last || (!text.empty() && !TakeMark(text, ','))) return {};
    const int low = lowest == kFirstPublicPort ? std::max(*first, lowest) : *first;
    if (low >= 1 && low <= *last && *last <= SocketAddress::kMaxPort) ranges.push_back({low, *last});
  }
  return ranges;
}

bool PolicyFile::Entry::Admits(std::string_view host) const {
  if (domain == kAnyone) return true;
  const auto suffix = CStr::StartsWith(domain, kSubdomainsOf);
  if (!suffix) return CStr::EqualsNoCase(host, domain);
  return CStr::EqualsNoCase(host, *suffix) || CStr::EndsWithNoCase(host, std::string_view(domain).substr(1));
}

bool PolicyFile::Allows(std::string_view host, bool insecurely) const {
  return std::any_of(entries_.begin(), entries_.end(),
                     [&](const Entry& entry) { return (entry.insecure || !insecurely) && entry.Admits(host); });
}

bool PolicyFile::AllowsSocket(std::string_view host, int port) const {
  const auto holdsPort = [port](PortRange range) { return port >= range.low && port <= range.high; };
  return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& entry) {
    return entry.Admits(host) && std::any_of(entry.ports.begin(), entry.ports.end(), holdsPort);
  });
}

}  // namespace lirra
