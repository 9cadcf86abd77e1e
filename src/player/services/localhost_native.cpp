#include "player/services/localhost_native.h"

#include "foundation/numbers/int_conversion.h"
#include "net/security/security_context.h"
#include "player/player.h"
#include "player/services/localhost_connection.h"
#include "script/objects/native_call.h"

namespace lirra {
namespace {

enum class LocalhostMethod { Close = 1, Open = 5, Request = 19 };

// Local programs take whoever reaches their port for the user.
bool MayReachLocalPrograms(const SecurityContext* context) {
  return context && (context->IsPrivileged() || context->GetSandboxType() == SandboxType::LocalTrusted);
}

}  // namespace

void LocalhostNative::Dispatch(NativeCall& call) {
  if (call.ArgCount() < 1) return;
  Player& player = call.player;
  LocalhostConnections& connections = *player.localhostConnections;
  const int port = TruncateToInt32(call.Arg(0).ToNumber(player));
  const bool allowed = MayReachLocalPrograms(player.CurrentContext());
  switch (static_cast<LocalhostMethod>(call.method)) {
    case LocalhostMethod::Open: call.result = ScriptValue::FromBool(allowed && connections.Open(port)); break;
    case LocalhostMethod::Close: call.result = ScriptValue::FromBool(allowed && connections.Close(port)); break;
    case LocalhostMethod::Request: {
      if (call.ArgCount() < 2) break;
      const std::string text = player.ValueToCString(call.Arg(1));
      call.result = ScriptValue::FromCString(player.gc, allowed ? connections.Request(port, text) : "", player.CurrentContentVersion());
      break;
    }
  }
}

}  // namespace lirra
