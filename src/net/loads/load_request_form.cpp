#include "net/loads/load_request_form.h"

#include <algorithm>

#include "foundation/text/c_str.h"
#include "foundation/text/text_encoding.h"
#include "net/loads/load_stream.h"
#include "player/player.h"

namespace lirra {
namespace {

std::optional<std::string> WirePathOf(const Url& url, int version) {
  if (version < Text::kFirstUtf8Version || Text::IsAscii(url.path)) return url.path;
  // A character that the code page lacks becomes '?', which would ask for something else.
  std::string path = Text::Utf8ToSystemCodePage(url.path);
  const auto questionMarks = [](const std::string& text) { return std::count(text.begin(), text.end(), '?'); };
  if (path.empty() || questionMarks(path) != questionMarks(url.path)) return std::nullopt;
  return path;
}

void AddBodyHeaders(const LoadStream& stream, std::vector<std::string>& headers) {
  if (!stream.headers) {
    headers.emplace_back(stream.flags.remoteCall ? "Content-type: application/x-amf"
                                                 : "Content-Type: application/x-www-form-urlencoded");
    return;
  }
  constexpr std::string_view kLineEnd = "\r\n";
  const std::string block = "Content-type: " + *stream.headers;
  for (size_t start = 0; start < block.size();) {
    const size_t end = std::min(block.find(kLineEnd, start), block.size());
    if (end > start) headers.push_back(block.substr(start, end - start));
    start = end + kLineEnd.size();
  }
}

}  // namespace

std::optional<HttpTransfer::Request> RequestFormOf(const LoadStream& stream, int version) {
  const Url& url = stream.url;
  const auto path = WirePathOf(url, version);
  if (!path) return std::nullopt;
  HttpTransfer::Request request{.scheme = HttpTransfer::Scheme::Ftp,
                                .userInfo = url.userInfo,
                                .host = url.DisplayHost(),
                                .port = url.port,
                                .path = *path};
  if (url.kind == UrlKind::Ftp) return request;

  request.scheme = url.IsSecure() ? HttpTransfer::Scheme::Https : HttpTransfer::Scheme::Http;
  request.followRedirects = true;
  std::vector<std::string>& headers = request.headers;
  headers.push_back("Referer: " + url.TextWithoutUserInfo());
  headers.push_back("x-lirra-version: " + std::string(kPlayerVersion.substr(kPlayerVersion.find(' ') + 1)));
  if (CStr::EndsWithNoCase(url.text, ".jpg") || CStr::EndsWithNoCase(url.text, ".jpeg")) {
    headers.emplace_back("Cache-Control: no-transform");
  }
  // The player keeps no cache, but a proxy may.
  if (stream.flags.data) headers.emplace_back("Pragma: no-cache");
  if (stream.postData && (stream.flags.remoteCall || !stream.postData->empty())) {
    request.body = *stream.postData;
    AddBodyHeaders(stream, headers);
  }
  return request;
}

}  // namespace lirra
