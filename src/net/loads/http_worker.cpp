// The network half of HttpLoadStream. The worker reads only what Setup stored, and touches the player only
// through posted events.

#include <utility>
#include <vector>

#include "net/http/http_status.h"
#include "net/loads/http_load_stream.h"
#include "net/loads/load_request_form.h"
#include "player/player.h"

namespace lirra {

bool HttpLoadStream::StartWorker() {
  const bool fetchable = (url.kind == UrlKind::Http || url.kind == UrlKind::Ftp) && url.HasLocation();
  auto request = fetchable ? RequestFormOf(*this, Owner()->CurrentContentVersion()) : std::nullopt;
  if (request) {
    SetFinished(false);
    const bool started = worker_.Start([this, request = std::move(*request)] {
      const bool complete = Fetch(request);
      transfer_.End();
      PostInOrder([this, complete] { complete ? OnComplete() : OnFail(); });
      SetFinished(true);
    });
    if (started) return true;
    SetFinished(true);
  } else if (fetchable) {
    PostWarning(Warning::NoUrlPath);
  }
  // Like every failure of the network, it is told after the script that asked has ended.
  PostInOrder([this] { OnFail(); });
  return true;
}

bool HttpLoadStream::WorkAfterTransfer(std::function<void()> work) {
  // Having posted the end of the body, the worker waits for nothing more.
  worker_.StopAndJoin();
  SetFinished(false);
  const bool started = worker_.Start([this, work = std::move(work)] {
    work();
    SetFinished(true);
  });
  if (!started) SetFinished(true);
  return started;
}

void HttpLoadStream::RequestStop() {
  transfer_.Abort();
  window_.Shut();
}

bool HttpLoadStream::Fetch(const HttpTransfer::Request& request) {
  const bool isFtpFolder = url.kind == UrlKind::Ftp && (request.path.empty() || request.path.ends_with('/'));
  if (isFtpFolder || !transfer_.Begin(request) || !transfer_.AwaitReply()) {
    ReportFailure(request);
    return false;
  }
  return AcceptReply(request) && ForwardBody();
}

bool HttpLoadStream::AcceptReply(const HttpTransfer::Request& request) {
  const bool isHttp = url.kind == UrlKind::Http;
  if (isHttp) {
    ReportStatus(transfer_.Status(), request.path);
    if (transfer_.Status() != HttpStatus::kOk) return false;
  }
  PostInOrder([this] {
    if (!Open()) OnFail();
  });
  if (isHttp)
    PostInOrder([this, finalUrl = transfer_.RedirectedUrl().value_or(url.text)] { CheckUrl(finalUrl); });
  PostInOrder([this, size = isHttp ? transfer_.ContentLength() : 0] { SetTotalSize(size); });
  return true;
}

bool HttpLoadStream::ForwardBody() {
  std::vector<uint8_t> buffer(kPieceSize);
  while (!IsDetached()) {
    const int count = transfer_.Read(buffer);
    if (count <= 0) return count == 0;
    if (!window_.Reserve(count)) break;
    PostInOrder([this, bytes = std::vector(buffer.begin(), buffer.begin() + count)] {
      OnData(bytes);
      window_.Return(bytes.size());
    });
  }
  return false;
}

void HttpLoadStream::ReportFailure(const HttpTransfer::Request& request) {
  using enum HttpTransfer::Failure;
  const HttpTransfer::Failure failure = transfer_.GetFailure();
  if (failure == NoSession) return PostWarning(Warning::InternetOpen);
  if (failure == NoConnection) return PostWarning(Warning::InternetConnect, request.host);
  if (url.kind == UrlKind::Ftp) return PostWarning(Warning::FtpOpenFile, request.path);
  if (failure == BadRequest) return PostWarning(Warning::HttpOpenRequest, request.path);
  if (failure == BadReply) return PostWarning(Warning::HttpQueryInfo, request.path);
  PostWarning(Warning::HttpSendRequest, transfer_.ErrorCode(), request.path);
}

void HttpLoadStream::ReportStatus(int status, const std::string& path) {
  using namespace HttpStatus;
  const auto counted = [status](Warning first, int firstStatus) {
    return static_cast<Warning>(static_cast<int>(first) + status - firstStatus);
  };
  PostInOrder([this, status] { httpStatus = status; });
  if (status >= kFirstError && status <= kNotAcceptable) {
    PostWarning(counted(Warning::HttpBadRequest, kFirstError), path);
  } else if (status >= kServerError && status <= kVersionNotSupported) {
    PostWarning(counted(Warning::HttpServerError, kServerError), path);
  } else if (status >= kFirstError) {
    PostWarning(Warning::UnrecognizedHttpStatus, status, path);
  }
}

template <typename... Args>
void HttpLoadStream::PostWarning(Warning warning, Args... args) {
  PostInOrder([this, warning, args...] { Owner()->Warn(WarningLevel::Serious, warning, args...); });
}

void HttpLoadStream::PostInOrder(Event event) {
  Post([this, event = std::move(event)]() mutable {
    backlog_.push_back(std::move(event));
    DeliverBacklog();
  });
}

void HttpLoadStream::SetOnHold(bool onHold) {
  onHold_ = onHold;
  if (!onHold && !delivering_) Post([this] { DeliverBacklog(); });
}

void HttpLoadStream::DeliverBacklog() {
  // An event may show a dialog, whose loop delivers later ones.
  if (std::exchange(delivering_, true)) return;
  while (!backlog_.empty() && !onHold_ && !IsDetached()) {
    const Event event = std::move(backlog_.front());
    backlog_.pop_front();
    event();
  }
  delivering_ = false;
}

}  // namespace lirra
