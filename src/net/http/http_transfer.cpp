#include "net/http/http_transfer.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "foundation/text/c_str.h"
#include "foundation/text/str_buf.h"
#include "net/http/http_commons.h"
#include "platform/socket.h"

namespace lirra {
namespace {

constexpr char kUserAgent[] = "Brambleon Lirra";
constexpr long kMaxRedirects = 20;
constexpr long kReceiveBufferSize = 65536;

bool BreaksLine(std::string_view field) { return field.find_first_of({"\r\n\0", 3}) != field.npos; }

bool IsWellFormed(const HttpTransfer::Request& request) {
  // The host must read the same to the library as it did to the sandbox.
  const std::string_view host = request.host;
  const bool isBracketed = host.starts_with('[') && host.ends_with(']');
  if (host.empty() || host.find_first_of(isBracketed ? "/\\?#@" : "/\\?#@:") != host.npos) return false;
  return request.port > 0 && request.port <= SocketAddress::kMaxPort && !BreaksLine(host) &&
         !BreaksLine(request.userInfo) && !BreaksLine(request.path) &&
         std::none_of(request.headers.begin(), request.headers.end(), BreaksLine);
}

void AppendEscaped(StrBuf& url, std::string_view text, std::string_view alsoEscaped) {
  for (const char c : text) {
    if (c > ' ' && c <= '~' && alsoEscaped.find(c) == alsoEscaped.npos) {
      url.AppendChar(c);
    } else {
      url.AppendChar('%');
      url.AppendHexByte(c);
    }
  }
}

std::string UrlTextOf(const HttpTransfer::Request& request) {
  constexpr std::string_view kPrefixes[] = {"http://", "https://", "ftp://"};
  constexpr int kUsualPorts[] = {80, 443, 21};
  const int scheme = static_cast<int>(request.scheme);
  StrBuf url(kPrefixes[scheme]);
  if (!request.userInfo.empty()) {
    AppendEscaped(url, request.userInfo, "/\\?#@");
    url.AppendChar('@');
  }
  url.Append(request.host);
  if (request.port != kUsualPorts[scheme]) url.AppendFormat(":%d", request.port);
  if (!request.path.starts_with('/')) url.AppendChar('/');
  AppendEscaped(url, request.path, {});
  return url.Take();
}

curl_slist* HeaderListOf(const HttpTransfer::Request& request) {
  // The library reads a header without a value as an order to send none of that name, and a ';' as an empty
  // value.
  curl_slist* list = curl_slist_append(nullptr, "Expect:");
  for (const std::string& header : request.headers) {
    const std::string_view line = CStr::Trim(header);
    const bool isEmpty = line.ends_with(':') && line.find(':') == line.size() - 1;
    list = curl_slist_append(list, (isEmpty ? header.substr(0, header.find(':')) + ';' : header).c_str());
  }
  for (const std::string_view unwanted : {"Accept:", "Content-Type:"}) {
    const auto isGiven = [&](std::string_view header) { return CStr::StartsWithNoCase(header, unwanted); };
    if (std::none_of(request.headers.begin(), request.headers.end(), isGiven)) {
      list = curl_slist_append(list, unwanted.data());
    }
  }
  return list;
}

HttpTransfer::Failure FailureOf(CURLcode code) {
  using enum HttpTransfer::Failure;
  switch (code) {
    case CURLE_OK: return None;
    case CURLE_URL_MALFORMAT: return BadRequest;
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_LOGIN_DENIED: return NoConnection;
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_GOT_NOTHING: return BadReply;
    default: return Other;
  }
}

}  // namespace

struct HttpTransfer::Session {
  ~Session() {
    if (driver && handle) curl_multi_remove_handle(driver, handle);
    curl_easy_cleanup(handle);
    curl_slist_free_all(headers);
    curl_slist_free_all(relays);
    if (driver) HttpCommons::Instance().ReturnDriver(driver);
  }

  template <typename Value>
  void Set(CURLoption option, Value value) {
    configured &= curl_easy_setopt(handle, option, value) == CURLE_OK;
  }

  template <typename Value>
  Value Get(CURLINFO info) const {
    Value value{};
    curl_easy_getinfo(handle, info, &value);
    return value;
  }

  void SetTarget(const Request& request) {
    Set(CURLOPT_URL, UrlTextOf(request).c_str());
    Set(CURLOPT_PROTOCOLS_STR, "http,https,ftp");
    Set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    Set(CURLOPT_FOLLOWLOCATION, long{request.followRedirects});
    Set(CURLOPT_MAXREDIRS, kMaxRedirects);
    Set(CURLOPT_HTTP_VERSION, long{request.oldProtocol ? CURL_HTTP_VERSION_1_0 : CURL_HTTP_VERSION_1_1});
    if (!request.relay.empty())
      Set(CURLOPT_CONNECT_TO, relays = curl_slist_append(nullptr, ("::" + request.relay).c_str()));
    Set(CURLOPT_USERAGENT, kUserAgent);
    Set(CURLOPT_HTTPHEADER, headers = HeaderListOf(request));
    if (const char* authorities = std::getenv("SSL_CERT_FILE")) Set(CURLOPT_CAINFO, authorities);
    if (request.useCookies) lentCookies = HttpCommons::Instance().LendCookies(handle);
  }

  void SetBody(const Request& request) {
    if (request.body) {
      Set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body->size()));
      Set(CURLOPT_POSTFIELDS, request.body->empty() ? "" : request.body->data());
    } else if (request.streamedLength) {
      Set(CURLOPT_POST, 1L);
      Set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(*request.streamedLength));
      Set(CURLOPT_READFUNCTION, OnBodyWanted);
      Set(CURLOPT_READDATA, this);
      // An idle connection may turn out dead, and this body cannot be sent over again.
      Set(CURLOPT_FRESH_CONNECT, 1L);
    }
  }

  void SetReceivers(const Request& request) {
    Set(CURLOPT_NOSIGNAL, 1L);
    Set(CURLOPT_QUICK_EXIT, 1L);  // Ending does not wait for a host look-up.
    Set(CURLOPT_BUFFERSIZE, kReceiveBufferSize);
    Set(CURLOPT_WRITEFUNCTION, OnBodyBytes);
    Set(CURLOPT_WRITEDATA, this);
    if (request.scheme == Scheme::Ftp) return;
    Set(CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    Set(CURLOPT_HEADERFUNCTION, OnHeaderLine);
    Set(CURLOPT_HEADERDATA, this);
  }

  static size_t OnHeaderLine(char* line, size_t, size_t size, Session* session) {
    // Whether a redirect is the last reply shows only when its body is handed over, or the transfer ends.
    const long statusClass = session->Get<long>(CURLINFO_RESPONSE_CODE) / 100;
    const bool endsHead = size > 0 && (line[0] == '\r' || line[0] == '\n');
    if (endsHead && statusClass > 1 && statusClass != 3) session->answered = true;
    return size;
  }

  static size_t OnBodyBytes(char* bytes, size_t, size_t size, Session* session) {
    session->answered = true;
    session->received.append(bytes, size);
    return size;
  }

  static size_t OnBodyWanted(char* buffer, size_t, size_t size, Session* session) {
    if (session->unsent.empty()) return CURL_READFUNC_PAUSE;
    size = std::min(size, session->unsent.size());
    std::copy_n(session->unsent.begin(), size, buffer);
    session->unsent = session->unsent.subspan(size);
    return size;
  }

  void Advance() {
    int count = 0;
    if (curl_multi_perform(driver, &count) != CURLM_OK) result = CURLE_FAILED_INIT;
    while (const CURLMsg* message = curl_multi_info_read(driver, &count)) result = message->data.result;
    answered |= result == CURLE_OK;
    if (lentCookies && (answered || result)) {
      HttpCommons::Instance().MergeCookies(handle, *std::exchange(lentCookies, std::nullopt));
    }
  }

  CURLM* const driver = HttpCommons::Instance().BorrowDriver();
  CURL* const handle = curl_easy_init();
  curl_slist* headers = nullptr;
  curl_slist* relays = nullptr;
  std::optional<HttpCommons::Cookies> lentCookies;
  bool configured = true;

  std::span<const uint8_t> unsent;
  std::string received;
  size_t readPosition = 0;
  bool answered = false;
  std::optional<CURLcode> result;  // Once the transfer has ended.
};

HttpTransfer::HttpTransfer() = default;
HttpTransfer::~HttpTransfer() = default;

bool HttpTransfer::Begin(const Request& request) {
  End();
  errorCode_ = 0;
  failure_ = Failure::BadRequest;
  if (!IsWellFormed(request)) return false;

  failure_ = Failure::NoSession;
  auto session = std::make_unique<Session>();
  if (aborted_ || !session->driver || !session->handle) return false;
  session->SetTarget(request);
  session->SetBody(request);
  session->SetReceivers(request);
  if (!session->configured || curl_multi_add_handle(session->driver, session->handle) != CURLM_OK)
    return false;

  failure_ = Failure::None;
  const std::lock_guard lock(mutex_);
  session_ = std::move(session);
  return true;
}

template <typename Condition>
bool HttpTransfer::RunUntil(Condition reached) {
  constexpr int kLongestWaitMs = 1000;
  for (bool first = true; !aborted_; first = false) {
    if (reached()) return true;
    if (session_->result) {
      failure_ = FailureOf(*session_->result);
      errorCode_ = *session_->result;
      return false;
    }
    if (!first) curl_multi_poll(session_->driver, nullptr, 0, kLongestWaitMs, nullptr);
    session_->Advance();
  }
  failure_ = Failure::Other;
  errorCode_ = CURLE_ABORTED_BY_CALLBACK;
  return false;
}

bool HttpTransfer::Write(std::span<const uint8_t> bytes) {
  if (!session_) return false;
  session_->unsent = bytes;
  if (!session_->result) curl_easy_pause(session_->handle, CURLPAUSE_CONT);
  const bool written = RunUntil([this] {
    session_->received.clear();
    return session_->unsent.empty();
  });
  session_->unsent = {};
  return written || (session_->answered && !aborted_);
}

bool HttpTransfer::AwaitReply() {
  return session_ && RunUntil([this] { return session_->answered; });
}

int HttpTransfer::Read(std::span<uint8_t> buffer) {
  if (!session_) return -1;
  std::string& received = session_->received;
  size_t& position = session_->readPosition;
  if (position >= received.size()) {
    received.clear();
    position = 0;
  }
  if (!RunUntil([&] { return !received.empty(); })) return failure_ == Failure::None ? 0 : -1;

  const size_t count = received.copy(reinterpret_cast<char*>(buffer.data()), buffer.size(), position);
  position += count;
  return static_cast<int>(count);
}

void HttpTransfer::End() {
  std::unique_lock lock(mutex_);
  const std::unique_ptr<Session> ended = std::move(session_);
  lock.unlock();
}

void HttpTransfer::Abort() {
  aborted_ = true;
  const std::lock_guard lock(mutex_);
  if (session_) curl_multi_wakeup(session_->driver);
}

int HttpTransfer::Status() const {
  return session_ && session_->answered ? static_cast<int>(session_->Get<long>(CURLINFO_RESPONSE_CODE)) : 0;
}

int64_t HttpTransfer::ContentLength() const {
  return session_ ? session_->Get<curl_off_t>(CURLINFO_CONTENT_LENGTH_DOWNLOAD_T) : -1;
}

std::optional<std::string> HttpTransfer::RedirectedUrl() const {
  if (!session_ || session_->Get<long>(CURLINFO_REDIRECT_COUNT) == 0) return std::nullopt;
  const char* url = session_->Get<const char*>(CURLINFO_EFFECTIVE_URL);
  return url ? url : "";
}

}  // namespace lirra
