// The remote connections of one player. A connection that has ended leaves its transport behind, which is
// freed in some later frame, once its threads have run out; so no frame ever waits for the network.
#pragma once

#include <memory>
#include <vector>

#include "stream/transport/transport_options.h"

namespace lirra {

class NetConnection;
class NetConnectionTransport;

class NetConnectionList {
 public:
  NetConnectionList();
  ~NetConnectionList();

  WellKnownAddresses addresses;

  void Add(std::shared_ptr<NetConnection> connection) { connections_.push_back(std::move(connection)); }
  // Once a frame each. The first is true when a stream has a new picture.
  bool Service();
  bool IsEmpty() const { return connections_.empty(); }
  void PostRemoteCalls();
  // For the end of a movie: no script is told, and each of the two waits a bounded time for the threads.
  void CloseAll();
  void CloseRetired();

 private:
  void Retire(const std::shared_ptr<NetConnection>& connection);
  void FreeStopped();
  void AwaitRetired(int64_t patienceMs);

  std::vector<std::shared_ptr<NetConnection>> connections_;
  std::vector<std::shared_ptr<NetConnectionTransport>> retired_;
};

}  // namespace lirra
