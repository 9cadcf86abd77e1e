// A blocking POST, for the worker threads of uploads and tunnels. It follows no redirect. One thread uses it
// at a time, but Abort may come from any.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "net/http/http_transfer.h"

namespace lirra {

class HttpRequest {
 public:
  using Headers = std::vector<std::string>;  // Each "Name: value", without a line end.
  enum class StatusClass { Accepted, Failed, SendAgain };

  // A body that is written piece by piece: Open, then for each attempt BeginPost, WriteBody and EndPost.
  void Open(std::string_view host, int port, bool secure);
  bool BeginPost(std::string_view path, Headers headers, int64_t bodyLength);
  bool WriteBody(std::span<const uint8_t> bytes);
  StatusClass EndPost();

  // A whole body, without cookies. True once the head of a reply has arrived that asks for no password.
  bool PostStreamed(std::string_view host, std::string_view path, int port, std::span<const uint8_t> body,
                    bool secure, Headers headers = {});
  // Waits for some bytes of the reply; -1 at its end and on an error.
  int Read(std::span<uint8_t> buffer);
  // Tells those two apart.
  bool WasCutShort() const { return transfer_.GetFailure() != HttpTransfer::Failure::None; }
  // Later requests connect there, but still name their own host and expect its certificate.
  void RelayThrough(const std::string& host, int port) { relay_ = host + ':' + std::to_string(port); }

  // Of the last reply; 0 when there was none.
  int Status() const { return status_; }
  void Close() { transfer_.End(); }
  // Makes the call in progress fail at once, and every later one.
  void Abort() { transfer_.Abort(); }

 private:
  HttpTransfer::Request RequestFor(std::string_view path, Headers headers) const;

  HttpTransfer::Request server_;
  std::string relay_;
  std::string body_;
  HttpTransfer transfer_;
  int status_ = 0;
};

}  // namespace lirra
