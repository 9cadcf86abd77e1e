// What a cross-domain policy file grants. A file with a flaw anywhere grants nothing, and one that a socket
// served grants only ports that whoever listens there could speak for.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lirra {

struct XmlTag;

class PolicyFile {
 public:
  // The name of a movie that has no host. Only an entry for everyone admits it.
  static constexpr std::string_view kAnyone = "*";

  // Nothing for a text that is no policy at all. `socketPort` is where it came from, unless that was HTTP.
  static std::optional<PolicyFile> Parse(std::string_view text, std::optional<int> socketPort = std::nullopt);

  // With `insecurely`, a plain HTTP movie asks for what is served over HTTPS.
  bool Allows(std::string_view host, bool insecurely) const;
  bool AllowsSocket(std::string_view host, int port) const;

 private:
  struct PortRange {
    int low;
    int high;
  };
  struct Entry {
    bool Admits(std::string_view host) const;

    std::string domain;
    bool insecure;
    std::vector<PortRange> ports;
  };

  static std::vector<PortRange> ParsePorts(std::string_view text, int lowest);
  void AddEntry(const XmlTag& tag, std::optional<int> socketPort);

  std::vector<Entry> entries_;
};

}  // namespace lirra
