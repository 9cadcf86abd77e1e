// Reads any bytes as values, as stored shared data and as a proxy's reply. What is written back must be
// readable.

#include <cstdlib>

#include "net/security/security_scope.h"
#include "player/movie/movie.h"
#include "script/objects/script_object.h"
#include "stream/amf/amf_reader.h"
#include "stream/amf/amf_writer.h"
#include "stream/transport/proxy_discovery_packet.h"
#include "support/isolated_player.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lirra;
  static const TestHome home;
  IsolatedPlayer player;
  player.PlayScript("function C() { this.made = [this.a]; } Object.registerClass('C', C);", 6 + size % 3);
  const auto scope = SecurityScope::FromObject(player, player.rootMovie->scriptObject);
  const std::span input(data, size);

  for (const ScriptValue value : AmfReader(player, input).ReadValues(size)) {
    AmfWriter writer(player);
    writer.WriteValue(value);
    AmfReader again(player, writer.Bytes());
    again.ReadValue();
    if (writer.Ok() && !(again.Ok() && again.AtEnd())) std::abort();
  }
  AmfReader(player, input).ReadDataMembers(*player.NewObject(), size, true);
  ProxyDiscoveryPacket::ParseReply(input);
  return 0;
}
