#include "net/security/security.h"

#include <algorithm>

#include "foundation/text/c_str.h"
#include "net/security/security_manager.h"
#include "player/loading/load_request.h"
#include "player/player.h"

namespace lirra::Security {
namespace {

bool HasSchemeAmong(std::string_view url, std::initializer_list<std::string_view> schemes) {
  return std::any_of(schemes.begin(), schemes.end(),
                     [&](std::string_view scheme) { return CStr::StartsWithNoCase(url, scheme); });
}

bool HasBannedScheme(std::string_view url, SandboxType sandbox) {
  return HasSchemeAmong(url, {"shell:", "local:", "vshelp:"}) ||
         (sandbox == SandboxType::Remote &&
          HasSchemeAmong(url, {"its:", "ms-its:", "ms-itss:", "mk:", "ms-help:"}));
}

// A browser finds a host in "http:name" and "http:///name" too.
bool NamesAPlace(const Url& url) {
  return url.HasLocation() || HasSchemeAmong(url.text, {"http:", "https:", "ftp:"});
}

// A movie that is only shown tells its loader nothing about the file.
bool ExposesContents(const LoadFlags& flags) {
  return flags.data || flags.IsSoundLoad() || flags.raw || flags.videoFile;
}

}  // namespace

bool CheckLoadUrl(std::string_view url, const SecurityContext& context, const LoadRequest* request) {
  Player& player = context.manager.player;
  const SandboxType sandbox = context.GetSandboxType();
  const auto refuse = [&](std::optional<Warning> reason) {
    ReportLocalFileAccess(player, url, context.url.text, reason);
    return false;
  };
  if (HasBannedScheme(url, sandbox)) return refuse({});

  const Url target = player.ResolveUrl(url);
  if (!NamesAPlace(target)) return true;
  const bool isFile = target.IsLocalFile();
  switch (sandbox) {
    case SandboxType::LocalTrusted: return true;
    case SandboxType::LocalWithFile:
      if (isFile) return true;
      context.manager.ReportLocalViolation(context.url.text, target.DisplayHost(), false, context.version, 0);
      return refuse(Warning::LocalMayNotReachNetwork);
    case SandboxType::LocalWithNetwork:
      return !isFile || !request || !ExposesContents(request->kind) || refuse({});
    case SandboxType::Remote:
      // What reads as another machine's share, "file:////a.b/../x", is a path of this one to the browser.
      return (!isFile && !HasSchemeAmong(target.text, {"file:"})) || refuse(Warning::RemoteMayNotReadFiles);
  }
  return false;
}

}  // namespace lirra::Security
