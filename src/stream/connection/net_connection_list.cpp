#include "stream/connection/net_connection_list.h"

#include <utility>

#include "platform/clock.h"
#include "platform/worker_thread.h"
#include "stream/connection/net_connection.h"
#include "stream/connection/remote_call_gateway.h"
#include "stream/transport/net_connection_transport.h"

namespace lirra {
namespace {

constexpr int64_t kPatiencePerConnectionMs = 3000;
constexpr int64_t kRetiredPatienceMs = 5000;
constexpr int kRetiredPollMs = 2;

}  // namespace

NetConnectionList::NetConnectionList() = default;
NetConnectionList::~NetConnectionList() = default;

bool NetConnectionList::Service() {
  FreeStopped();
  bool newPicture = false;
  // Of a copy, since handlers make new connections.
  for (const std::shared_ptr<NetConnection>& connection : std::vector(connections_)) {
    newPicture |= connection->Service();
    if (!connection->HasEnded()) continue;
    connection->ReportEnd();
    if (std::erase(connections_, connection) > 0) Retire(connection);
  }
  return newPicture;
}

void NetConnectionList::PostRemoteCalls() {
  for (const std::shared_ptr<NetConnection>& connection : std::vector(connections_)) {
    if (RemoteCallGateway* gateway = connection->Gateway()) gateway->Post();
  }
}

void NetConnectionList::CloseAll() {
  const std::vector<std::shared_ptr<NetConnection>> closing = std::exchange(connections_, {});
  for (const std::shared_ptr<NetConnection>& connection : closing) Retire(connection);
  AwaitRetired(kPatiencePerConnectionMs * std::ssize(closing));
}

void NetConnectionList::CloseRetired() { AwaitRetired(kRetiredPatienceMs); }

void NetConnectionList::Retire(const std::shared_ptr<NetConnection>& connection) {
  retired_.push_back(connection->Destroy());
}

void NetConnectionList::FreeStopped() {
  std::erase_if(retired_, [](const auto& transport) { return transport->IsStopped(); });
}

void NetConnectionList::AwaitRetired(int64_t patienceMs) {
  const int64_t deadline = Clock::SystemMs() + patienceMs;
  for (FreeStopped(); !retired_.empty() && Clock::SystemMs() < deadline; FreeStopped())
    SleepMilliseconds(kRetiredPollMs);
}

}  // namespace lirra
