// Once a frame the queued requests are judged: each is refused, waits for a cross-domain decision, or starts.

#include "builtins/clips/clip_load_request.h"
#include "foundation/text/c_str.h"
#include "net/loads/load_stream.h"
#include "net/policy/policy_manager.h"
#include "net/security/security.h"
#include "net/security/security_manager.h"
#include "net/security/security_scope.h"
#include "net/url/url.h"
#include "player/display/display.h"
#include "player/loading/load_request.h"
#include "player/movie/movie.h"
#include "player/player.h"
#include "player/targets/target_path.h"
#include "script/objects/clip_ref.h"
#include "script/objects/sandbox.h"
#include "script/objects/script_object.h"
#include "stream/connection/remote_call_batch.h"

namespace lirra {
namespace {

// A link of the form "qsfunction:name,text" calls a function of its text field's clip.
void CallLinkFunction(Player& player, const LoadRequest& request, std::string_view call) {
  ScriptObject* clip = request.clipRef ? request.clipRef->Resolve() : nullptr;
  if (!clip) return;
  const SecurityScope scope = SecurityScope::FromObject(player, clip);
  const size_t comma = call.find(',');
  const CallRequest function{
      .thisObject = clip, .name = player.InternInScope(call.substr(0, comma)), .clip = clip->GetTimeline()};
  if (comma == std::string_view::npos) {
    player.Invoke(function);
  } else {
    player.Invoke(function, {ScriptValue::FromCString(player.gc, call.substr(comma + 1),
                                                      player.CurrentContentVersion())});
  }
}

Timeline* TargetClipOf(Player& player, const LoadRequest& request) {
  return request.target ? player.FindTarget(player.rootMovie, *request.target) : nullptr;
}

// The context of whatever is to receive the load, if that exists and may be touched.
SecurityContext* TargetContextOf(Player& player, const LoadRequest& request) {
  if (request.targetObject) return request.targetObject->EffectiveDomain();
  Timeline* clip = TargetClipOf(player, request);
  if (!clip || !clip->scriptObject ||
      !(clip->IsMainTimeline() || Sandbox::CanAccessMovie(player, clip, true)))
    return nullptr;
  return clip->scriptObject->EffectiveDomain();
}

// False when the target is not a data object.
bool TellDataObjectOfRefusal(Player& player, ScriptObject* target) {
  if (!target || !(target->Is(NativeKind::XmlDocument) || target->Is(NativeKind::LoadVars))) return false;
  const SecurityScope scope = SecurityScope::FromObject(player, target);
  player.InvokeHandler(*target, "onData", {ScriptValue::Undefined()});
  player.RunActions();
  return true;
}

void ReportForbiddenUrl(Player& player, const LoadRequest& request) {
  if (RemoteCallBatch* batch = RemoteCallBatch::Of(request.targetObject)) return batch->OnHttpFailure(0);
  if (TellDataObjectOfRefusal(player, request.targetObject) || !request.loader || !request.loader->listener)
    return;
  ScriptObject& listener = *request.loader->listener;
  const SecurityScope scope = SecurityScope::FromObject(player, &listener);
  const Timeline* clip = TargetClipOf(player, request);
  player.BroadcastByName(listener, "onLoadError",
                         {clip ? ScriptValue::FromObject(clip->scriptObject) : ScriptValue::Undefined(),
                          player.InternInScope("IllegalRequest"), ScriptValue::FromSmallInt(0)});
}

void ReportPolicyRefusal(Player& player, const LoadRequest& request) {
  if (TellDataObjectOfRefusal(player, request.targetObject) || !request.requester ||
      request.requester->version < 7)
    return;
  if (RemoteCallBatch* batch = RemoteCallBatch::Of(request.targetObject)) batch->OnProhibited();
}

void StartLoad(Player& player, LoadRequest& request, const RequestOrigin& origin) {
  player.DispatchUrlRequest(request, &origin);
  // The load may have replaced a clip that has unload handlers.
  if (player.display->HasPendingUnloads()) player.RunActions();
}

void StartAfterPolicyCheck(Player& player, std::shared_ptr<LoadRequest> request, const Url& url,
                           SecurityContext& reader) {
  auto decide = [&player, request, &reader](bool allowed) {
    if (!allowed) return ReportPolicyRefusal(player, *request);
    const SecurityScope scope(player, &reader);
    StartLoad(player, *request, {.context = &reader, .policyChecked = true});
  };
  player.policies->CheckRequest(std::make_unique<PolicyCheckRequest>(player, &reader, url.text, decide));
}

bool IsMovieLoad(std::string_view url) {
  for (const std::string_view prefix : {"qsfunction:", "PXCommand:", "Print:", "PrintAsBitmap:"}) {
    if (CStr::StartsWithNoCase(url, prefix)) return false;
  }
  return !Url::IsScriptUrl(url);
}

// A movie loaded into a clip or a level takes the place of whatever was there, so of two such requests in
// one frame only the later would be seen.
std::optional<LoadTarget> MovieTargetOf(Player& player, const LoadRequest& request) {
  if (request.targetObject || !request.target || request.kind.data || !IsMovieLoad(request.url))
    return std::nullopt;
  const bool caseSensitive = player.scopeMovie && player.scopeMovie->caseSensitive;
  if (const auto level = TargetPath::LevelNumber(*request.target, caseSensitive)) return *level;
  if (!request.kind.loadTarget) return std::nullopt;
  const ScriptObject* clip =
      player.LookupPath(player.rootMovie->scriptObject, *request.target,
                        {.colonInNames = player.LegacyRulesInForce(), .clipsOnly = true});
  if (const Timeline* timeline = clip ? clip->GetTimeline() : nullptr) return timeline;
  return std::nullopt;
}

void ProcessRequest(Player& player, std::unique_ptr<LoadRequest> request) {
  if (const auto call = CStr::StartsWithNoCase(request->url, "qsfunction:"))
    return CallLinkFunction(player, *request, *call);
  if (!request->target && !request->targetObject) return;

  if (request->requester && !Security::CheckLoadUrl(request->url, *request->requester, request.get())) {
    return ReportForbiddenUrl(player, *request);
  }
  SecurityContext* context = TargetContextOf(player, *request);
  if (!context) context = request->requester;
  if (request->kind.data) {
    const Url source = player.ResolveUrl(request->url);
    if (context) StartAfterPolicyCheck(player, std::move(request), source, *context);
    return;
  }
  if (!context)
    context = player.security->ContextForUrlVersion(player.rootMovie->url, 0, ContextMode::FindOnly);
  StartLoad(player, *request, {.context = context});
}

}  // namespace

bool Player::QueueLoadRequest(std::unique_ptr<LoadRequest> request) {
  if (IsBlockedLocalUrl(request->url)) return false;
  const LoadFlags& kind = request->kind;
  const bool isMedia = kind == LoadFlags{.streamSound = true} || kind == LoadFlags{.sound = true} ||
                       kind == LoadFlags{.videoFile = true};
  const bool supersede = isMedia || CurrentContentVersion() >= 8;
  std::optional<LoadTarget> target;
  if (request->targetObject) {
    target = request->targetObject.Get();
  } else if (supersede) {
    target = MovieTargetOf(*this, *request);
  }
  if (loadQueue.Add(std::move(request), target, supersede)) return true;
  if (loadQueue.Dropped() == 1) Warn(WarningLevel::Serious, Warning::TooManyLoads, LoadQueue::kMaxRequests);
  return false;
}

void Player::ProcessLoadQueue(bool abandon) {
  if (loadQueue.IsEmpty()) return;
  // Whatever is requested meanwhile waits for the next frame.
  for (std::unique_ptr<LoadRequest>& request : loadQueue.TakeAll()) {
    if (!abandon) ProcessRequest(*this, std::move(request));
  }
}

}  // namespace lirra
