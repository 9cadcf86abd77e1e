#include "net/policy/socket_policy_connection.h"

#include <algorithm>
#include <utility>

#include "foundation/text/c_str.h"

namespace lirra {

SocketPolicyConnection::SocketPolicyConnection(Player& player, Receiver receiver)
    : EventSocket(player), receiver_(std::move(receiver)) {}

void SocketPolicyConnection::OnConnect(bool connected) {
  if (!connected) return Finish(false);
  QueueText("<policy-file-request/>");
  QueueByte(0);
  Flush();
}

void SocketPolicyConnection::OnData(std::span<const uint8_t> bytes) {
  constexpr size_t kMaxReplySize = 20480;
  if (reply_.size() + bytes.size() > kMaxReplySize) return Finish(false);
  reply_.append(bytes.begin(), bytes.end());
  if (std::find(bytes.begin(), bytes.end(), 0) != bytes.end()) Finish(true);
}

void SocketPolicyConnection::Finish(bool received) {
  Drop();
  receiver_(received ? std::optional(CStr::UpToTerminator(reply_)) : std::nullopt);
}

}  // namespace lirra
