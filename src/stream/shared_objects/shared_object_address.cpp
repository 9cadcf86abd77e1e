#include "stream/shared_objects/shared_object_address.h"

#include <algorithm>

#include "foundation/text/c_str.h"
#include "net/security/security_manager.h"
#include "platform/platform_file.h"
#include "stream/connection/connect_request.h"

namespace lirra {
namespace {

constexpr std::string_view kSettingsPath = "/support/lirraplayer/sys/";

std::string_view WithoutQuery(std::string_view text) { return text.substr(0, text.find('?')); }

bool BeginsWithRtmpScheme(std::string_view text) {
  return CStr::StartsWithNoCase(text, "rtmp:") || CStr::StartsWithNoCase(text, "rtmpt:") ||
         CStr::StartsWithNoCase(text, "rtmps:");
}

enum class Climbing { Refused, Resolved };

// "/a/b" for any spelling of it, and "" for the root. Nothing for a path that leaves its start.
std::optional<std::string> PlainPath(std::string_view path, Climbing climbing = Climbing::Refused) {
  std::string plain;
  while (!path.empty()) {
    const std::string_view component = path.substr(0, path.find('/'));
    path.remove_prefix(std::min(component.size() + 1, path.size()));
    if (component == "..") {
      if (climbing == Climbing::Refused || plain.empty()) return std::nullopt;
      plain.erase(plain.rfind('/'));
    } else if (!component.empty() && component != ".") {
      plain.append("/").append(component);
    }
  }
  return plain;
}

bool IsPathPrefix(std::string_view prefix, std::string_view path) {
  const std::optional<std::string_view> rest = CStr::StartsWithNoCase(path, prefix);
  return rest && (rest->empty() || rest->starts_with('/') || prefix.ends_with('/'));
}

std::optional<std::string> MoviePathOf(const Url& url) {
  if (url.kind != UrlKind::File) return PlainPath(url.path, Climbing::Resolved);
  std::string path = MangleVolumeColon(url.path);
  std::replace(path.begin(), path.end(), '\\', '/');
  if (path.starts_with("//")) path.erase(0, path.find('/', 2));
  return PlainPath(path, Climbing::Resolved);
}

bool MayUsePath(const SecurityContext& movie, const std::string& path) {
  return !CStr::StartsWithNoCase(path + '/', kSettingsPath) || movie.IsPrivileged() ||
         movie.url.DomainText(true) == movie.manager.PlayerContext().url.DomainText(true);
}

// The movie's own path, or the part of it that the movie asks for.
std::optional<std::string> ChoosePath(const SecurityContext& movie,
                                      const std::optional<std::string>& localPath) {
  const Url url(WithoutQuery(movie.url.text));
  const std::optional<std::string> whole = MoviePathOf(url);
  if (!whole || !MayUsePath(movie, *whole)) return std::nullopt;
  if (!localPath) return whole;
  const std::optional<std::string> part = PlainPath(*localPath);
  if (part && IsPathPrefix(*part, *whole)) return part;
  return url.kind == UrlKind::File && IsPathPrefix(*localPath, url.text) ? whole : std::nullopt;
}

std::string_view ExtensionFor(const SharedObjectRequest& request) {
  if (request.remote) return request.secure ? ".ssr" : ".sor";
  return request.secure ? ".ssl" : ".sol";
}

}  // namespace

bool SharedObjectName::IsValid(std::string_view name) {
  return !name.empty() && std::none_of(name.begin(), name.end(), [](uint8_t c) { return c < ' '; }) &&
         name.find_first_of("~&\\;:\"',<>? #") == name.npos && name.find("//") == name.npos &&
         !name.starts_with("../") && name.find("/../") == name.npos;
}

std::optional<RtmpUri> RtmpUri::Extract(std::string_view text, const Url& movieUrl) {
  std::string_view innermost = text;
  for (size_t at = text.find('?'); at < text.size(); ++at) {
    if (BeginsWithRtmpScheme(text.substr(at))) innermost = text.substr(at);
  }
  const std::optional<ConnectRequest> request = ConnectRequest::For(WithoutQuery(innermost), movieUrl);
  if (!request || !request->kind) return std::nullopt;
  return RtmpUri{request->url.text, request->url.path};
}

std::optional<std::string> SharedObjectAddress::SiteOf(SecurityContext& movie) {
  if (movie.url.kind != UrlKind::File) return SiteOfDomain(movie.DomainText(movie.url, false));
  return std::string(movie.GetSandboxType() == SandboxType::LocalWithNetwork ? kLocalNetworkSite
                                                                             : kLocalSite);
}

// Names that begin with '#' are the player's own.
std::optional<std::string> SharedObjectAddress::SiteOfDomain(std::string_view domain) {
  if (domain.empty() || domain == "." || domain == ".." || domain.find_first_of("/#") != domain.npos)
    return std::nullopt;
  const std::string site = CStr::ToLowerAscii(domain);
  return site == kLocalSite ? '#' + site : site;
}

std::optional<SharedObjectAddress> SharedObjectAddress::For(SecurityContext& movie,
                                                            const SharedObjectRequest& request) {
  if ((request.secure && !movie.url.IsSecure()) || !SharedObjectName::IsValid(request.name))
    return std::nullopt;
  if (request.remote && !SharedObjectName::IsValid(request.remote->path)) return std::nullopt;
  const std::optional<std::string> site = SiteOf(movie);
  const std::optional<std::string> path = ChoosePath(movie, request.localPath);
  const std::optional<std::string> remotePath = PlainPath(request.remote ? request.remote->path : "");
  if (!site || !path || !remotePath) return std::nullopt;

  SharedObjectAddress address;
  address.name = request.name.substr(request.name.starts_with('/'));
  const std::string storedName = (address.name.find('/') == std::string::npos ? "" : "#") + address.name;
  address.site = *site;
  address.extension = ExtensionFor(request);
  address.relativePath =
      '/' + *site + *path + *remotePath + '/' + storedName + std::string(address.extension);
  // No name holds a question mark, so none can pass for a piece of another's path.
  address.key = '/' + *site + '/' + storedName + '?' + (request.remote ? *remotePath : *path);
  if (Url::EscapesRoot(address.relativePath, false)) return std::nullopt;
  return address;
}

}  // namespace lirra
