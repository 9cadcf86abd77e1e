// One request over HTTP, HTTPS or FTP, as blocking calls for a worker thread: Begin, Write for a streamed
// body, AwaitReply, then Read. It connects to exactly the host that it is given, verifies certificates, and
// lets no field of a request break out of its line. Abort may come from any thread, and ends the waiting at
// once.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lirra {

class HttpTransfer {
 public:
  enum class Scheme { Http, Https, Ftp };

  struct Request {
    Scheme scheme = Scheme::Http;
    std::string userInfo{};
    std::string host{};
    int port = 0;
    std::string path{};                  // With the query. What may not stand in a URL is escaped.
    std::vector<std::string> headers{};  // Each "Name: value".
    // Either makes it a POST. The body is borrowed for as long as the transfer runs.
    std::optional<std::string_view> body{};
    std::optional<int64_t> streamedLength{};
    // "host:port" to connect to instead. The request and the certificate are still those of `host`.
    std::string relay{};
    bool followRedirects = false;
    bool useCookies = true;
    bool oldProtocol = false;  // HTTP/1.0.
  };

  enum class Failure { None, NoSession, BadRequest, NoConnection, BadReply, Other };

  HttpTransfer();
  ~HttpTransfer();

  // Ends the request before it, if any. Nothing is sent yet.
  bool Begin(const Request& request);
  // A server that has answered early needs no more of the body, so that counts as written.
  bool Write(std::span<const uint8_t> bytes);
  // True once the head of the last reply has arrived, or an FTP file is open.
  bool AwaitReply();
  // Waits for some bytes of the body. 0 at its end, and -1 when it was cut short.
  int Read(std::span<uint8_t> buffer);
  void End();
  // Also fails every later request.
  void Abort();

  // 0 until a reply has arrived.
  int Status() const;
  // -1 when the server does not say.
  int64_t ContentLength() const;
  // Nothing when there was no redirect.
  std::optional<std::string> RedirectedUrl() const;
  Failure GetFailure() const { return failure_; }
  // The client library's number for what went wrong.
  int ErrorCode() const { return errorCode_; }

 private:
  struct Session;

  template <typename Condition>
  bool RunUntil(Condition reached);

  std::mutex mutex_;  // Guards the pointer against Abort.
  std::unique_ptr<Session> session_;
  std::atomic<bool> aborted_ = false;
  Failure failure_ = Failure::None;
  int errorCode_ = 0;
};

}  // namespace lirra
