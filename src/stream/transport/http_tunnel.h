// The way to a media server through HTTP. The player's bytes travel in the bodies of numbered requests and
// the server's in the replies, which are read in the order of their requests. With nothing to send, the
// player asks again after the interval that the last reply named.
#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "stream/transport/connection_link.h"

namespace lirra {

class HttpRequest;

class HttpTunnel final : public ConnectionLink {
 public:
  struct Route {
    Endpoint server{};
    bool secure = false;
    // Where to connect instead; the certificate still has to be the server's.
    std::optional<Endpoint> relay{};
    std::optional<std::string> contentType{};
  };

  explicit HttpTunnel(Route route);
  ~HttpTunnel() override;

  bool Open() override;
  bool Send(std::span<const uint8_t> bytes) override { return Request("/send", bytes); }
  int Receive(std::span<uint8_t> buffer) override;
  void Abort() override;
  size_t SendLimit() const override { return kSendLimit; }
  bool NeedsPolling() const override { return true; }
  bool Poll() override;
  void Finish() override;

 private:
  static constexpr size_t kSendLimit = 8192;
  struct Exchange;

  std::string NextPath(std::string_view command);
  bool Post(HttpRequest& request, std::string_view path, std::span<const uint8_t> body) const;
  bool Request(std::string_view command, std::span<const uint8_t> body);
  Exchange* BeginExchange();
  Exchange* AwaitOldestReply();
  void EndOldestExchange();
  bool ReadPollInterval(HttpRequest& request);

  const Route route_;
  std::string sessionId_;
  uint32_t sequenceNumber_ = 0;

  std::mutex mutex_;
  std::condition_variable changed_;
  bool aborted_ = false;
  std::deque<std::unique_ptr<Exchange>> inFlight_;
  int64_t nextPollTime_ = 0;
};

}  // namespace lirra
