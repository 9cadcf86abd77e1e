#include "stream/connection/connect_request.h"

#include <algorithm>

#include "foundation/numbers/int_conversion.h"
#include "foundation/text/c_str.h"
#include "platform/clock.h"
#include "player/player.h"
#include "script/objects/script_object.h"
#include "stream/amf/amf_writer.h"
#include "stream/connection/net_connection_list.h"

namespace lirra {
namespace {

struct ConnectScheme {
  std::string_view prefix;
  std::optional<TransportKind> kind;
};

constexpr ConnectScheme kConnectSchemes[] = {
    {"http:", std::nullopt},
    {"https:", std::nullopt},
    {"rtmp:", TransportKind::Direct},
    {"rtmpt:", TransportKind::Tunnel},
    {"rtmps:", TransportKind::SecureTunnel},
};

// One bit for each codec that the player can decode.
constexpr int kAudioCodecs = 615;
constexpr int kVideoCodecs = 76;

constexpr int kZoneWithoutDiscovery = -1;
constexpr int kProxyOnlyWaitMs = 250;

// Takes the scheme off the text. A text without one is an HTTP location.
const ConnectScheme& TakeScheme(std::string_view& text) {
  for (const ConnectScheme& scheme : kConnectSchemes) {
    if (const auto rest = CStr::StartsWithNoCase(text, scheme.prefix)) {
      text = *rest;
      return scheme;
    }
  }
  return kConnectSchemes[0];
}

int IntOption(ScriptObject& connection, std::string_view name, int fallback) {
  const ScriptValue value = connection.Get(name);
  return value.IsNumber() ? TruncateToInt32(value.AsNumber()) : fallback;
}

bool SwitchOption(ScriptObject& connection, std::string_view name) {
  const ScriptValue value = connection.Get(name);
  return value.IsNumber() ? value.AsNumber() != 0 : value.IsBoolean() && value.AsBool();
}

std::optional<DiscoveryOptions> ReadDiscoveryOptions(ScriptObject& connection) {
  DiscoveryOptions options;
  const int zone = IntOption(connection, "lpadZone", options.zone);
  if (zone == kZoneWithoutDiscovery) return std::nullopt;
  options.zone = static_cast<uint16_t>(zone);
  options.port = IntOption(connection, "lpadPort", options.port);
  // Every machine on the network hears this.
  options.uri = Url(connection.Get("uri").ToUtf8()).TextWithoutUserInfo();
  options.proxyOnly = SwitchOption(connection, "lpadOnly");
  const int wait = IntOption(connection, "lpadWait", options.proxyOnly ? kProxyOnlyWaitMs : options.waitMs);
  options.waitMs = static_cast<uint16_t>(std::max(wait, 0));
  return options;
}

}  // namespace

std::optional<ConnectRequest> ConnectRequest::For(std::string_view text, const Url& movieUrl) {
  const std::optional<std::string> absolute = ResolveUrl(text, movieUrl);
  if (!absolute) return std::nullopt;
  std::string_view rest = text;
  return ConnectRequest{std::string(text), Url(*absolute), movieUrl.TextWithoutUserInfo(),
                        TakeScheme(rest).kind};
}

std::optional<std::string> ConnectRequest::ResolveUrl(std::string_view text, const Url& movieUrl) {
  const ConnectScheme& scheme = TakeScheme(text);
  if (text.empty()) return std::nullopt;
  if (text.starts_with("//")) return std::string(scheme.prefix).append(text);

  const bool movieIsLocal = movieUrl.kind == UrlKind::File;
  const size_t portLength =
      text.starts_with(':') ? std::min(text.find_first_not_of("0123456789", 1), text.size()) : 0;
  if (text.substr(portLength).starts_with('/'))
    return std::string(scheme.prefix)
        .append("//")
        .append(movieIsLocal ? "localhost" : movieUrl.DisplayHost())
        .append(text);
  if (scheme.kind || movieIsLocal) return std::nullopt;
  const std::string location = movieUrl.text.substr(0, movieUrl.text.find('?'));
  return location.substr(0, location.rfind('/') + 1).append(text.substr(portLength));
}

TransportOptions ConnectRequest::ReadOptions(ScriptObject& connection) const {
  TransportOptions options;
  options.kind = *kind;
  options.host = CStr::ToLowerAscii(url.host.empty() ? url.text : url.host);
  if (url.port != Url::kNoPort) options.port = url.port;
  const ScriptValue contentType = connection.Get("contentType");
  if (contentType.IsString() && contentType.Chars().find_first_of(u"\r\n") == std::u16string_view::npos)
    options.contentType = contentType.ToUtf8();
  options.combinePackets = SwitchOption(connection, "combinePackets");
  options.discovery = ReadDiscoveryOptions(connection);
  options.addresses = connection.GetPlayer().netConnections->addresses;
  return options;
}

MediaMessagePtr ConnectRequest::BuildCommand(Player& player, int32_t transaction, bool proxied,
                                             std::span<const ScriptValue> arguments) const {
  ScriptObject* facts = player.NewObjectOfClass("Object");
  facts->Set("app", std::string_view(url.path).substr(url.path.starts_with('/') ? 1 : 0));
  facts->Set("lirraVer", kPlayerVersion);
  facts->Set("lrmUrl", movieUrl);
  facts->Set("tcUrl", text);
  facts->Set("lpad", proxied);
  facts->Set("audioCodecs", kAudioCodecs);
  facts->Set("videoCodecs", kVideoCodecs);
  facts->Set("pageUrl", player.HostSecurityQuery(false));

  AmfWriter writer(player);
  writer.WriteText("connect");
  writer.WriteNumber(transaction);
  writer.WriteValue(ScriptValue::FromObjectUnchecked(facts));
  writer.WriteValues(arguments);
  return writer.Ok() ? MediaMessage::Make(RtmpMessageType::Command, writer.Bytes(), Clock::Now31()) : nullptr;
}

}  // namespace lirra
