// The methods of LocalConnection. A name belongs to the site of the movie that uses it, unless it begins with
// an underscore.
#include <algorithm>
#include <string>
#include <string_view>

#include "builtins/local_connection/local_call.h"
#include "builtins/local_connection/local_connection.h"
#include "builtins/native_dispatch.h"
#include "foundation/text/c_str.h"
#include "script/objects/native_call.h"
#include "stream/amf/amf_writer.h"

namespace lirra {
namespace {

enum class LocalConnectionMethod { Connect, Send, Close, Domain };

constexpr int kFirstSentArgument = 2;
constexpr std::string_view kReservedMethods[] = {
    "connect", "send", "close", "domain", "allowDomain", "allowInsecureDomain", "onStatus"};

// Empty for anything but a string.
std::string NameArgument(const NativeCall& call, int index) {
  return std::string(CStr::UpToTerminator(call.Arg(index).ToCString()));
}

std::string FullConnectionName(const std::string& name, const ScriptObject& user) {
  const bool complete = name.starts_with('_') || name.find(':') != name.npos;
  return complete ? name : ConnectionDomainOf(user, false) + ':' + name;
}

bool LocalConnect(const NativeCall& call, ScriptObject& self) {
  const std::string name = NameArgument(call, 0);
  if (name.empty() || name.find(':') != name.npos) return false;
  return LocalConnection::Of(call.player).Connect(self, FullConnectionName(name, self));
}

bool LocalSend(const NativeCall& call, ScriptObject& self) {
  const std::string name = NameArgument(call, 0);
  const std::string method = NameArgument(call, 1);
  const bool reserved = std::any_of(std::begin(kReservedMethods), std::end(kReservedMethods),
                                    [&](std::string_view each) { return CStr::EqualsNoCase(method, each); });
  if (reserved || name.empty() || method.empty() || ConnectionDomainOf(self, false).empty()) return false;
  const std::string connection = FullConnectionName(name, self);
  const int protocol = LocalConnection::Of(call.player).ProtocolOf(connection);
  if (protocol == 0) return false;

  LocalCall head = LocalCall::From(self, protocol);
  head.connection = connection;
  head.method = method;
  AmfWriter writer(call.player);
  head.Write(writer);
  for (int i = call.Count() - 1; i >= kFirstSentArgument; --i) writer.WriteValue(call.Arg(i));
  return writer.Ok() && LocalConnection::Of(call.player).Queue(self, writer.Bytes());
}

}  // namespace

void NativeLocalConnection(NativeCall& call) {
  ScriptObject* self = call.This();
  if (!self) return;
  switch (call.Method<LocalConnectionMethod>()) {
    case LocalConnectionMethod::Connect: return call.Return(LocalConnect(call, *self));
    case LocalConnectionMethod::Send: return call.Return(LocalSend(call, *self));
    case LocalConnectionMethod::Close: return call.Return(LocalConnection::Of(call.player).Close(*self));
    case LocalConnectionMethod::Domain:
      return call.Return(ConnectionDomainOf(*self, UsesExactDomains(*self)));
  }
}

}  // namespace lirra
