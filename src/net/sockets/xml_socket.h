// The connection of an XMLSocket object: texts in both directions, each ended by a zero byte. It does not keep
// the object alive.
#pragma once

#include <string>

#include "foundation/gc/rooted.h"
#include "net/sockets/event_socket.h"
#include "script/interpreter/call_request.h"

namespace lirra {

class WeakRef;

class XmlSocket final : public EventSocket {
 public:
  explicit XmlSocket(ScriptObject& object);

  // Ends a connection that a policy did not allow to begin.
  void Refuse();

 private:
  void OnConnect(bool connected) override;
  void OnData(std::span<const uint8_t> bytes) override;
  void OnClose() override;

  // Null too while the player may run no scripts.
  ScriptObject* Listener() const;
  void DeliverMessage(std::string_view message);
  void Notify(std::string_view handler, CallArguments arguments);

  RootedPtr<WeakRef> object_;
  std::string partialMessage_;
};

}  // namespace lirra
