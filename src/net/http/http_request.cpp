#include "net/http/http_request.h"

#include <utility>

#include "net/http/http_status.h"

namespace lirra {

void HttpRequest::Open(std::string_view host, int port, bool secure) {
  Close();
  server_ = {.scheme = secure ? HttpTransfer::Scheme::Https : HttpTransfer::Scheme::Http,
             .host = std::string(host),
             .port = port};
}

HttpTransfer::Request HttpRequest::RequestFor(std::string_view path, Headers headers) const {
  HttpTransfer::Request request = server_;
  request.path = path;
  request.relay = relay_;
  request.headers = std::move(headers);
  request.headers.emplace_back("Pragma: no-cache");
  return request;
}

bool HttpRequest::BeginPost(std::string_view path, Headers headers, int64_t bodyLength) {
  status_ = 0;
  HttpTransfer::Request request = RequestFor(path, std::move(headers));
  request.headers.emplace_back("Accept: text/*");
  request.oldProtocol = true;
  if (bodyLength > 0) {
    request.streamedLength = bodyLength;
  } else {
    request.body = "";
  }
  return transfer_.Begin(request);
}

bool HttpRequest::WriteBody(std::span<const uint8_t> bytes) {
  const bool written = bytes.empty() || transfer_.Write(bytes);
  status_ = transfer_.Status();
  return written && status_ < HttpStatus::kFirstError;
}

HttpRequest::StatusClass HttpRequest::EndPost() {
  const bool answered = transfer_.AwaitReply();
  status_ = transfer_.Status();
  Close();
  if (!answered || status_ == 0 || status_ >= HttpStatus::kFirstError) return StatusClass::Failed;
  return status_ >= HttpStatus::kFirstRedirect ? StatusClass::SendAgain : StatusClass::Accepted;
}

bool HttpRequest::PostStreamed(std::string_view host, std::string_view path, int port,
                               std::span<const uint8_t> body, bool secure, Headers headers) {
  Open(host, port, secure);
  body_.assign(body.begin(), body.end());
  HttpTransfer::Request request = RequestFor(path, std::move(headers));
  request.body = body_;
  request.useCookies = false;

  const bool answered = transfer_.Begin(request) && transfer_.AwaitReply();
  status_ = transfer_.Status();
  if (answered && status_ != HttpStatus::kUnauthorized && status_ != HttpStatus::kProxyUnauthorized)
    return true;
  Close();
  return false;
}

int HttpRequest::Read(std::span<uint8_t> buffer) {
  const int count = transfer_.Read(buffer);
  return count > 0 ? count : -1;
}

}  // namespace lirra
