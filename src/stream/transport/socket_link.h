// The direct way to a media server: a TCP connection.
#pragma once

#include <utility>

#include "platform/socket.h"
#include "stream/transport/connection_link.h"

namespace lirra {

class SocketLink final : public ConnectionLink {
 public:
  SocketLink(Endpoint server, bool combinePackets)
      : server_(std::move(server)), combinePackets_(combinePackets) {}

  bool Open() override { return socket_.Connect(server_.host, server_.port, combinePackets_); }
  bool Send(std::span<const uint8_t> bytes) override {
    while (!bytes.empty()) {
      const int sent = socket_.Send(bytes);
      if (sent < 0) return false;
      bytes = bytes.subspan(sent);
    }
    return true;
  }
  int Receive(std::span<uint8_t> buffer) override { return socket_.Receive(buffer); }
  void Abort() override { socket_.Abort(); }
  size_t SendLimit() const override { return kSendLimit; }

 private:
  static constexpr size_t kSendLimit = 4096;

  const Endpoint server_;
  const bool combinePackets_;
  Socket socket_;
};

}  // namespace lirra
