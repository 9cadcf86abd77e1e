// A posted envelope of remote calls that awaits its reply. It backs the target object of its load, so it
// lives as long as the load does, and keeps the connection's script object alive meanwhile. It ends exactly
// once: with the reply, with a failure, or with its load being dropped.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "foundation/gc/gc_ptr.h"
#include "foundation/memory/buffer.h"
#include "script/objects/native_peer.h"
#include "stream/connection/status_report.h"

namespace lirra {

class NetConnection;

class RemoteCallBatch final : public NativePeer {
 public:
  RemoteCallBatch(NetConnection& connection, ScriptObject& caller, std::vector<int32_t> transactions);
  ~RemoteCallBatch() override { Finish(); }
  // Null unless the object is the target of a batch's load.
  static RemoteCallBatch* Of(const ScriptObject* target);

  void AppendResponseData(std::span<const uint8_t> bytes);
  void OnResponseComplete();
  // `httpStatus` is 0 when there was no reply.
  void OnHttpFailure(int httpStatus);
  // The gateway's policy does not admit the movie.
  void OnProhibited() { Fail("NetConnection.Call.Prohibited", {}); }

  // Unlike a connection's own reports, these always have all four members.
  static void StatusDispatch(ScriptObject& caller, const StatusReport& status);

 private:
  // Null when it has ended before, or its connection is gone.
  std::shared_ptr<NetConnection> Finish();
  void Fail(std::string_view code, std::string_view description);

  std::weak_ptr<NetConnection> connection_;
  CountedPtr<ScriptObject> caller_;
  const std::vector<int32_t> transactions_;
  ByteBuffer reply_;
};

}  // namespace lirra
