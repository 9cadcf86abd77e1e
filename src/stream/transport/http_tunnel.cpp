#include "stream/transport/http_tunnel.h"

#include <algorithm>
#include <utility>

#include "net/http/http_request.h"
#include "net/http/http_status.h"
#include "platform/clock.h"
#include "platform/worker_thread.h"

namespace lirra {
namespace {

constexpr uint8_t kPlaceholderBody[] = {0};
constexpr size_t kMaxSessionIdLength = 31;
constexpr size_t kMaxInFlight = 2;
constexpr int kPollUnitMs = 32;
constexpr int kMinPollIntervalMs = 20;
constexpr int kFarewellPatienceMs = 1000;

// The id becomes a segment of every later path, and must stay one.
bool IsSafeSessionId(std::string_view id) {
  const auto isUnsafe = [](unsigned char c) {
    return c <= ' ' || c == '\x7F' || c == '/' || c == '?' || c == '#';
  };
  return !id.empty() && id != "." && id != ".." && std::none_of(id.begin(), id.end(), isUnsafe);
}

std::optional<std::string> ReadSessionId(HttpRequest& request) {
  std::string id;
  for (uint8_t byte = 0; id.size() <= kMaxSessionIdLength && request.Read({&byte, 1}) == 1;) {
    if (byte == '\n') return IsSafeSessionId(id) ? std::optional(id) : std::nullopt;
    id.push_back(static_cast<char>(byte));
  }
  return std::nullopt;
}

}  // namespace

// The worker's until the head of its reply has arrived, and the reader's from then on.
struct HttpTunnel::Exchange {
  HttpRequest request;
  bool answered = false;
  bool firstBytePending = true;
};

HttpTunnel::HttpTunnel(Route route) : route_(std::move(route)) {}
HttpTunnel::~HttpTunnel() = default;

bool HttpTunnel::Open() {
  Exchange* exchange = BeginExchange();
  if (!exchange) return false;
  if (Post(exchange->request, "/open/1", kPlaceholderBody))
    sessionId_ = ReadSessionId(exchange->request).value_or("");
  EndOldestExchange();
  return !sessionId_.empty();
}

int HttpTunnel::Receive(std::span<uint8_t> buffer) {
  while (Exchange* exchange = AwaitOldestReply()) {
    if (std::exchange(exchange->firstBytePending, false) && !ReadPollInterval(exchange->request)) break;
    if (const int count = exchange->request.Read(buffer); count > 0) return count;
    if (exchange->request.WasCutShort()) break;
    EndOldestExchange();
  }
  return -1;
}

void HttpTunnel::Abort() {
  const std::lock_guard lock(mutex_);
  aborted_ = true;
  for (const std::unique_ptr<Exchange>& exchange : inFlight_) exchange->request.Abort();
  changed_.notify_all();
}

bool HttpTunnel::Poll() {
  {
    const std::lock_guard lock(mutex_);
    if (!inFlight_.empty() || Clock::SystemMs() < nextPollTime_) return true;
  }
  return Request("/idle", kPlaceholderBody);
}

void HttpTunnel::Finish() {
  if (sessionId_.empty()) return;
  HttpRequest request;
  WorkerThread poster;
  poster.Start([this, &request, path = NextPath("/close")] { Post(request, path, kPlaceholderBody); });
  while (!poster.RequestStopAndWait(kFarewellPatienceMs)) request.Abort();
  sessionId_.clear();
}

std::string HttpTunnel::NextPath(std::string_view command) {
  return std::string(command) + '/' + sessionId_ + '/' + std::to_string(sequenceNumber_++);
}

bool HttpTunnel::Post(HttpRequest& request, std::string_view path, std::span<const uint8_t> body) const {
  HttpRequest::Headers headers;
  if (route_.contentType) headers.push_back("Content-Type: " + *route_.contentType);
  if (route_.relay) request.RelayThrough(route_.relay->host, route_.relay->port);
  const Endpoint& server = route_.server;
  return request.PostStreamed(server.host, path, server.port, body, route_.secure, std::move(headers)) &&
         request.Status() < HttpStatus::kFirstRedirect;
}

bool HttpTunnel::Request(std::string_view command, std::span<const uint8_t> body) {
  Exchange* exchange = BeginExchange();
  if (!exchange || !Post(exchange->request, NextPath(command), body)) return false;
  const std::lock_guard lock(mutex_);
  exchange->answered = true;
  changed_.notify_all();
  return true;
}

HttpTunnel::Exchange* HttpTunnel::BeginExchange() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return aborted_ || inFlight_.size() < kMaxInFlight; });
  return aborted_ ? nullptr : inFlight_.emplace_back(std::make_unique<Exchange>()).get();
}

HttpTunnel::Exchange* HttpTunnel::AwaitOldestReply() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return aborted_ || (!inFlight_.empty() && inFlight_.front()->answered); });
  return aborted_ ? nullptr : inFlight_.front().get();
}

void HttpTunnel::EndOldestExchange() {
  std::unique_ptr<Exchange> ended;  // Outlasts the lock.
  const std::lock_guard lock(mutex_);
  ended = std::move(inFlight_.front());
  inFlight_.pop_front();
  changed_.notify_all();
}

// The low bit of a reply's first byte says that the session lives, and the others when to ask again.
bool HttpTunnel::ReadPollInterval(HttpRequest& request) {
  uint8_t byte = 0;
  if (request.Read({&byte, 1}) != 1 || byte % 2 == 0) return false;
  const std::lock_guard lock(mutex_);
  nextPollTime_ = Clock::SystemMs() + std::max(byte / 2 * kPollUnitMs, kMinPollIntervalMs);
  return true;
}

}  // namespace lirra
