// One way to a media server that carries a stream of bytes. A connection's worker opens it, sends and
// finishes it while the reader receives. Abort may come from any thread at any time: it ends every wait, for
// good.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace lirra {

struct Endpoint {
  std::string host;
  int port = 0;
};

class ConnectionLink {
 public:
  virtual ~ConnectionLink() = default;

  virtual bool Open() = 0;
  // All of the bytes.
  virtual bool Send(std::span<const uint8_t> bytes) = 0;
  // Waits for some bytes; -1 when the link has ended.
  virtual int Receive(std::span<uint8_t> buffer) = 0;
  virtual void Abort() = 0;
  // How many bytes are worth gathering for one Send.
  virtual size_t SendLimit() const = 0;

  // A server that cannot speak unasked is given its turn by frequent calls of Poll.
  virtual bool NeedsPolling() const { return false; }
  virtual bool Poll() { return true; }
  // Takes leave of the server, after Abort, in a bounded time.
  virtual void Finish() {}
};

}  // namespace lirra
