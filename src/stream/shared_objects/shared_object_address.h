// Which shared object a movie means, worked out from its URL and its arguments alone. This is the one gate
// between what a script says and a path: every path made from an address lies inside its site's folder.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lirra {

class SecurityContext;
class Url;

namespace SharedObjectName {
bool IsValid(std::string_view name);
}

// The application on a media server that a remote object belongs to.
struct RtmpUri {
  // Of the innermost URL when one is nested in the query of another. Nothing unless it leads to a media
  // server.
  static std::optional<RtmpUri> Extract(std::string_view text, const Url& movieUrl);

  bool operator==(const RtmpUri&) const = default;

  std::string text;
  std::string path;
};

struct SharedObjectRequest {
  std::string name;
  std::optional<std::string> localPath{};
  std::optional<RtmpUri> remote{};
  bool secure = false;
};

struct SharedObjectAddress {
  // The folder of local files without network access, and of those with it.
  static constexpr std::string_view kLocalSite = "localhost";
  static constexpr std::string_view kLocalNetworkSite = "#localWithNet";

  // Nothing when the movie may not have such an object.
  static std::optional<SharedObjectAddress> For(SecurityContext& movie, const SharedObjectRequest& request);
  // The name of a site's folder; nothing for a domain that is not fit to be one.
  static std::optional<std::string> SiteOf(SecurityContext& movie);
  static std::optional<std::string> SiteOfDomain(std::string_view domain);

  std::string name;  // Without a leading slash.
  std::string key;   // Equal for all who mean the same object.
  std::string site;
  std::string relativePath;  // "/site/path/name.sol", not yet escaped.
  std::string_view extension;
};

}  // namespace lirra
