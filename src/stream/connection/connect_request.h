// What a script's connect() asks for, worked out from its URL and from the members of its object.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "foundation/values/script_value.h"
#include "net/url/url.h"
#include "stream/rtmp/media_message.h"
#include "stream/transport/transport_options.h"

namespace lirra {

struct ConnectRequest {
  // Nothing for a text that cannot be made absolute.
  static std::optional<ConnectRequest> For(std::string_view text, const Url& movieUrl);
  // A URL may leave out its host, and then means the movie's.
  static std::optional<std::string> ResolveUrl(std::string_view text, const Url& movieUrl);

  // These two are for media servers only, and may run scripts. Null when an argument cannot be sent.
  TransportOptions ReadOptions(ScriptObject& connection) const;
  MediaMessagePtr BuildCommand(Player& player, int32_t transaction, bool proxied,
                               std::span<const ScriptValue> arguments) const;

  std::string text;  // As it was given.
  Url url;
  std::string movieUrl;
  std::optional<TransportKind> kind;  // Nothing for a gateway of remote calls.
};

}  // namespace lirra
