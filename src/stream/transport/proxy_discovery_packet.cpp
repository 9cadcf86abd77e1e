#include "stream/transport/proxy_discovery_packet.h"

#include <cstring>
#include <map>

#include "foundation/bytes/byte_reader.h"
#include "foundation/numbers/num.h"
#include "foundation/text/c_str.h"
#include "platform/socket.h"

namespace lirra::ProxyDiscoveryPacket {
namespace {

enum class Option : uint8_t {
  Pad = 0,
  VendorData = 43,
  MessageType = 53,
  WantedOptions = 55,
  VendorClass = 60,
  End = 255,
};
using Options = std::map<Option, std::string_view>;

constexpr char kRequestOperation = 1;
constexpr uint8_t kReplyOperation = 2;
constexpr size_t kTransactionIdOffset = 4;
constexpr size_t kCookieOffset = 236;
constexpr std::string_view kCookie = "\x63\x82\x53\x63";
constexpr std::string_view kInform = "\x08";
constexpr std::string_view kAcknowledge = "\x05";
constexpr std::string_view kVendorClass = "Corvantine Lirra Proxy Auto-Discovery";

void AppendOption(std::string& packet, Option option, std::string_view data) {
  packet.append({static_cast<char>(option), static_cast<char>(data.size())}).append(data);
}

// Of an option that is repeated, the first counts.
std::optional<Options> ReadOptions(ByteReader& bytes) {
  Options options;
  while (!bytes.AtEnd()) {
    const auto option = static_cast<Option>(bytes.ReadU8());
    if (option == Option::Pad || option == Option::End) continue;
    const std::string_view data = bytes.ReadText(bytes.ReadU8());
    if (data.empty()) return std::nullopt;
    options.emplace(option, data);
  }
  return options;
}

// Takes the text before the separator, and the separator, off the front.
std::string_view TakeField(std::string_view& text, char separator) {
  const std::string_view field = text.substr(0, text.find(separator));
  text.remove_prefix(std::min(field.size() + 1, text.size()));
  return field;
}

void StorePair(ProxyInfo& proxy, std::string_view name, std::string_view value) {
  if (name == "proxyinfo") {
    proxy.address.host = TakeField(value, ':');
    proxy.address.port = CStr::ToInt(value);
  } else if (name == "timestamp") {
    proxy.timestamp = CStr::ToInt(value);
  } else if (name == "wait") {
    proxy.waitMs = CStr::ToInt(value);
  } else if (name == "affinity") {
    proxy.affinity = CStr::ToInt(value);
  } else if (!name.empty()) {
    proxy.extras.emplace_back(name, value);
  }
}

}  // namespace

std::optional<std::string> BuildRequest(std::string_view uri, uint16_t zone, int32_t now) {
  const std::string text = "tag=lpadreq;timestamp=" + std::to_string(now) + ";zone=" + std::to_string(zone) +
                           ";uri=" + std::string(uri);
  if (text.size() > UINT8_MAX) return std::nullopt;

  std::string packet(kCookieOffset, '\0');
  packet[0] = kRequestOperation;
  const int32_t transactionId = Num::Hash(now);
  std::memcpy(&packet[kTransactionIdOffset], &transactionId, sizeof transactionId);
  packet += kCookie;
  AppendOption(packet, Option::VendorData, text);
  AppendOption(packet, Option::MessageType, kInform);
  AppendOption(packet, Option::WantedOptions, std::string(1, static_cast<char>(Option::VendorData)));
  AppendOption(packet, Option::VendorClass, kVendorClass);
  return packet + static_cast<char>(Option::End);
}

std::optional<ProxyInfo> ParseReply(std::span<const uint8_t> datagram) {
  ByteReader bytes(datagram);
  const uint8_t operation = bytes.ReadU8();
  bytes.Seek(kCookieOffset);
  if (operation != kReplyOperation || bytes.ReadText(kCookie.size()) != kCookie) return std::nullopt;
  std::optional<Options> options = ReadOptions(bytes);
  if (!options || (*options)[Option::VendorClass] != kVendorClass ||
      (*options)[Option::MessageType] != kAcknowledge)
    return std::nullopt;

  std::string_view text = CStr::UpToTerminator((*options)[Option::VendorData]);
  if (TakeField(text, ';') != "tag=lpadresp") return std::nullopt;
  ProxyInfo proxy;
  while (!text.empty()) {
    std::string_view pair = TakeField(text, ';');
    const std::string_view name = TakeField(pair, '=');
    StorePair(proxy, name, pair);
  }
  const Endpoint& address = proxy.address;
  if (address.host.empty() || address.port <= 0 || address.port > SocketAddress::kMaxPort)
    return std::nullopt;
  return proxy;
}

}  // namespace lirra::ProxyDiscoveryPacket
