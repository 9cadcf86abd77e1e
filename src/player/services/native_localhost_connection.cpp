// The hidden native class through which a trusted movie talks to programs on this machine.

#include "builtins/native_dispatch.h"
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

void NativeLocalhostConnection(NativeCall& call) {
  if (!call.Has(0)) return;
  LocalhostConnections& connections = *call.player.localhostConnections;
  const int port = TruncateToInt32(call.Number(0));
  const bool allowed = MayReachLocalPrograms(call.player.currentContext);
  switch (call.Method<LocalhostMethod>()) {
    case LocalhostMethod::Open: return call.Return(allowed && connections.Open(port));
    case LocalhostMethod::Close: return call.Return(allowed && connections.Close(port));
    case LocalhostMethod::Request:
      if (call.Has(1)) call.Return(allowed ? connections.Request(port, call.Text(1)) : std::string());
      return;
  }
}

}  // namespace lirra
