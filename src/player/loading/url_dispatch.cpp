// What an accepted request comes to: a print job, a host command, a page in the browser, an unload, or a
// stream.

#include "builtins/clips/clip_load_request.h"
#include "debugger/debugger_client.h"
#include "foundation/tasks/io_task_registry.h"
#include "foundation/text/c_str.h"
#include "net/loads/http_load_stream.h"
#include "net/security/security_manager.h"
#include "player/loading/load_request.h"
#include "player/movie/movie.h"
#include "player/player.h"
#include "player/settings/platform_settings.h"
#include "script/objects/script_object.h"

namespace lirra {
namespace {

// An object, a level number or a clip path; undefined when the target is a window.
ScriptValue TargetValueOf(Player& player, const LoadRequest& request) {
  if (request.targetObject) return ScriptValue::FromObjectUnchecked(request.targetObject);
  if (!request.target) return ScriptValue::Undefined();
  const auto level = TargetPath::LevelNumber(*request.target, player.scopeMovie->caseSensitive);
  if (level) return ScriptValue::FromInt(player.gc, *level);
  if (!request.kind.loadTarget) return ScriptValue::Undefined();
  return ScriptValue::FromCString(player.gc, *request.target, player.CurrentContentVersion());
}

std::string_view ScriptAccessName(ScriptAccess mode) {
  constexpr std::string_view kNames[] = {"", "always", "never", "sameDomain"};
  return kNames[static_cast<int>(mode)];
}

LoadStream* OpenUrlStream(Player& player, const Url& url, LoadRequest& request, ScriptValue target,
                          const RequestOrigin* origin, bool holdTarget) {
  if (player.settings.config.localFileReadDisable && url.kind == UrlKind::File) return nullptr;
  if (target.IsString() && !player.FindTarget(player.rootMovie, target.ToCString())) return nullptr;
  HttpLoadStream& stream = HttpLoadStream::Create(player);
  stream.Setup(url, request, target, origin ? std::optional(*origin) : std::nullopt, holdTarget);
  // A local file is read here and now, and the scripts that this runs may purge the finished stream.
  const IoTaskId id = stream.Id();
  if (!stream.Start()) {
    player.debugger->SendNotice(DebugNotice::LoadFailure, nullptr, url.TextWithoutUserInfo());
    if (IoTask* failed = player.settings.IoTasks().FindLive(id)) failed->Detach();
  }
  auto* underWay = static_cast<LoadStream*>(player.settings.IoTasks().FindLive(id));
  // The consumer of symbols is what holds their movie back, so it cannot wait for the peer's answer.
  if (underWay && underWay->flags.debugSymbols) underWay->CreateConsumer();
  return underWay;
}

LoadStream* LoadMovieOrVariables(Player& player, LoadRequest& request, ScriptValue target,
                                 const RequestOrigin* origin, bool holdTarget) {
  if (target.IsString()) {
    Timeline* clip = player.FindTarget(player.rootMovie, target.ToCString());
    if (!clip) return nullptr;
    if (!request.kind.data && !clip->flags.unloadDispatched) player.UnloadClip(clip, true);
    if (request.url.empty() && player.rootMovie->ContentVersion() >= 6) return nullptr;
  } else if (request.url.empty() && !request.kind.data && target.IsNumber()) {
    if (const int level = target.ToInt32(player); level < kSettingsPanelLevel) player.UnloadLevel(level);
    return nullptr;
  }
  return OpenUrlStream(player, player.ResolveUrl(request.url), request, target, origin, holdTarget);
}

void ConvertForVersion(Url& url, int version, bool mark) {
  if (version >= 6) {
    url.ConvertToUtf8(mark);
  } else {
    url.ConvertToAnsi(mark);
  }
}

}  // namespace

bool Player::IsBlockedLocalUrl(std::string_view url) {
  return settings.config.localFileReadDisable && ResolveUrl(url).IsLocalFile();
}

LoadStream* Player::DispatchUrlRequest(LoadRequest& request, const RequestOrigin* origin, bool holdTarget) {
  const std::string window = request.target.value_or("");
  if (IsBlockedLocalUrl(request.url) || ResolvePrintTarget(request.url, window, request.requester))
    return nullptr;
  if (CStr::StartsWithNoCase(request.url, "PXCommand:")) {
    HandleHostCommand(request.url, window);
    return nullptr;
  }
  if (Url::IsScriptUrl(request.url) && !CheckSandboxAccess(request.requester)) {
    security->Report(Warning::ScriptUrlRefused, ScriptAccessName(scriptAccess), request.url);
    return nullptr;
  }
  const ScriptValue target = TargetValueOf(*this, request);
  if (!target.IsUndefined() || request.kind.policyFile)
    return LoadMovieOrVariables(*this, request, target, origin, holdTarget);

  const Url page = ResolveUrlIfBased(request.url);
  if (!page.text.empty()) OpenUrlInBrowser(page.text, window, request.postData.value_or(""));
  return nullptr;
}

bool Player::CheckSandboxAccess(const SecurityContext* requester) {
  if (scriptAccess == ScriptAccess::Never || !requester) return false;
  // There is no page around this player whose domain could matter. A script URL could still carry the
  // contents of local files to the network.
  if (requester->GetSandboxType() != SandboxType::LocalWithFile) return true;
  security->ReportLocalViolation(requester->url.text, "<unknown>", false, requester->version, 0);
  return false;
}

void Player::PrepareForRootMovie() {
  ResetAll();
  ReopenScripts();
  SetQuitPending(false);
}

void Player::OpenMovieUrl(std::string_view text, bool inSystemCodePage, const RequestOrigin* origin) {
  baseUrl.SetFromText(text);
  if (text.empty()) return;
  const int version = CurrentContentVersion();
  // A local path is bytes to the system, whatever the movie's encoding.
  const bool converts = baseUrl.kind != UrlKind::File;
  if (converts && inSystemCodePage == (version >= 6)) ConvertForVersion(baseUrl, version, false);
  PrepareForRootMovie();
  LoadRequest request;
  OpenUrlStream(*this, Url(baseUrl), request, ScriptValue::FromSmallInt(0), origin, true);
  if (converts && (version >= 6) != (CurrentContentVersion() >= 6))
    ConvertForVersion(baseUrl, CurrentContentVersion(), true);
}

}  // namespace lirra
