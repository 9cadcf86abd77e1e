#include "net/security/security.h"

#include <algorithm>

#include "foundation/text/c_str.h"
#include "net/security/security_manager.h"
#include "player/loading/load_request.h"
#include "player/player.h"

namespace lirra::Security {
namespace {

bool HasBannedScheme(std::string_view url, SandboxType sandbox) {
  const auto isOneOf = [&](std::initializer_list<std::string_view> schemes) {
    return std::any_of(schemes.begin(), schemes.end(),
                       [&](std::string_view scheme) { return CStr::StartsWithNoCase(url, scheme); });
  };
  return isOneOf({"shell:", "local:", "vshelp:"}) ||
         (sandbox == SandboxType::Remote && isOneOf({"its:", "ms-its:", "ms-itss:", "mk:", "ms-help:"}));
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
  if (!target.HasLocation()) return true;
  const bool isFile = target.kind == UrlKind::File;
  switch (sandbox) {
    case SandboxType::LocalTrusted: return true;
    case SandboxType::LocalWithFile:
      if (isFile) return true;
      context.manager.ReportLocalViolation(context.url.text, target.DisplayHost(), false, context.version, 0);
      return refuse(Warning::LocalMayNotReachNetwork);
    case SandboxType::LocalWithNetwork:
      return !isFile || !request || !ExposesContents(request->kind) || refuse({});
    case SandboxType::Remote: return !isFile || refuse(Warning::RemoteMayNotReadFiles);
  }
  return false;
}

}  // namespace lirra::Security
