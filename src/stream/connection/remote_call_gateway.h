// The calls of a connection that travel over HTTP. Those of one frame are gathered into one envelope, with
// the headers that the script has set, and posted as one load; a RemoteCallBatch then awaits the reply.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "foundation/gc/rooted.h"
#include "foundation/memory.h"
#include "foundation/values/script_value.h"
#include "stream/rtmp/amf_buffer.h"

namespace lirra {

class NetConnection;

class RemoteCallGateway : public Pooled {
 public:
  static constexpr uint16_t kEnvelopeVersion = 0;

  RemoteCallGateway(NetConnection& connection, std::string url);

  void Call(ScriptValue name, ScriptValue responder, std::span<const ScriptValue> arguments);
  // A header goes with every later envelope. Without a value it is removed.
  void AddHeader(std::string name, bool mustUnderstand, std::optional<ScriptValue> value);
  void Post();
  // Posts what is gathered; replies that are on their way are still delivered.
  void Close(ScriptObject& caller);
  // Forgets the calls that have not been posted.
  void Discard() { pending_ = {}; }

  void OnBatchFinished() { --postsInFlight_; }
  bool IsIdle() const { return pending_.count == 0 && postsInFlight_ == 0; }

 private:
  struct Header {
    std::string name;
    std::string bytes;
  };
  struct PendingCalls {
    RootedObject<> caller;  // The calls go out even if the script has let go of its connection.
    AmfBuffer bodies;
    size_t count = 0;
    std::vector<int32_t> transactions;
  };

  std::optional<std::string> BuildEnvelope(const PendingCalls& calls) const;

  NetConnection& connection_;
  const std::string url_;
  std::vector<Header> headers_;
  PendingCalls pending_;
  int postsInFlight_ = 0;
};

}  // namespace lirra
