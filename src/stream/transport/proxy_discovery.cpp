#include "stream/transport/proxy_discovery.h"

#include <array>
#include <utility>

#include "foundation/bytes/byte_reader.h"
#include "foundation/numbers/num.h"
#include "platform/clock.h"

namespace lirra {
namespace {

constexpr size_t kMaxDatagramSize = 1024;
constexpr uint8_t kReceipt[] = {0};

}  // namespace

bool ProxyDiscovery::Discover(const Endpoint& audience, std::string_view uri, uint16_t zone,
                              std::optional<int> waitMs) {
  const std::optional<std::string> request = ProxyDiscoveryPacket::BuildRequest(uri, zone, Clock::Now31());
  return request &&
         std::cmp_equal(socket_.SendToHost(AsBytes(*request), audience.host, audience.port, true),
                        request->size()) &&
         listener_.Start([this, waitMs] { Listen(waitMs); });
}

bool ProxyDiscovery::HasReply() const {
  const std::lock_guard lock(mutex_);
  return best_.has_value();
}

std::optional<ProxyInfo> ProxyDiscovery::ChooseProxy() {
  Stop();
  const std::lock_guard lock(mutex_);
  return best_;
}

void ProxyDiscovery::Listen(std::optional<int> waitMs) {
  std::array<uint8_t, kMaxDatagramSize> datagram;
  SocketAddress sender;
  for (int size; (size = socket_.ReceiveFrom(datagram, sender)) > 0;) {
    socket_.SendToAddress(kReceipt, sender, false);
    std::optional<ProxyInfo> reply = ProxyDiscoveryPacket::ParseReply(std::span(datagram).first(size));
    if (!reply) continue;
    const int wait = waitMs.value_or(reply->waitMs);
    if (KeepReply(std::move(*reply))) StopListeningAfter(wait);
  }
}

bool ProxyDiscovery::KeepReply(ProxyInfo reply) {
  const std::lock_guard lock(mutex_);
  const bool isFirst = !best_;
  // A coin spreads the players over proxies that are equally good.
  const bool winsTie = Num::Hash(Clock::Now31()) & 1;
  if (isFirst || reply.affinity < best_->affinity || (reply.affinity == best_->affinity && winsTie))
    best_ = std::move(reply);
  return isFirst;
}

void ProxyDiscovery::StopListeningAfter(int waitMs) {
  const auto end = [this] {
    socket_.Abort();
    interrupt_();
  };
  if (waitMs <= 0) return end();
  waiter_.Start([this, waitMs, end] {
    if (waiter_.Token().Sleep(waitMs)) end();
  });
}

void ProxyDiscovery::Stop() {
  socket_.Abort();
  // In this order, since the listener starts the waiter.
  listener_.StopAndJoin();
  waiter_.StopAndJoin();
}

}  // namespace lirra
