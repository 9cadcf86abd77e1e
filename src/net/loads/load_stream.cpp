#include "net/loads/load_stream.h"

#include "builtins/clips/clip_load_request.h"
#include "foundation/gc/rooted.h"
#include "foundation/tasks/io_task_registry.h"
#include "foundation/text/c_str.h"
#include "foundation/values/rooted_value.h"
#include "net/http/http_status.h"
#include "net/policy/policy_manager.h"
#include "net/security/security.h"
#include "net/security/security_context.h"
#include "net/security/security_scope.h"
#include "player/display/display.h"
#include "player/loading/load_request.h"
#include "player/movie/movie.h"
#include "player/player.h"
#include "player/settings/platform_settings.h"
#include "script/objects/clip_ref.h"
#include "script/objects/script_object.h"
#include "stream/connection/remote_call_batch.h"

namespace lirra {
namespace {

bool IsDataObject(const ScriptObject* object) {
  return object && (object->Is(NativeKind::XmlDocument) || object->Is(NativeKind::LoadVars));
}

}  // namespace

// What the load is for: a level number or a clip path, or an object that may go away meanwhile.
struct LoadStream::Target : Pooled {
  RootedValue value;
  RootedPtr<WeakRef> reference;
  RootedObject<> held;
  // A consumer that is no movie belongs to nothing else until it has delivered its data.
  RootedPtr<Movie> collector;

  ScriptObject* Object() const { return reference ? reference->Resolve() : nullptr; }
};

LoadStream::LoadStream(Player& player)
    : IoTask(player.settings.IoTasks(), &player), target_(std::make_unique<Target>()) {}

LoadStream::~LoadStream() = default;

void LoadStream::Setup(Url location, LoadRequest& request, ScriptValue target,
                       std::optional<RequestOrigin> origin, bool holdTarget) {
  url = std::move(location);
  flags = request.kind;
  postData = std::move(request.postData);
  headers = std::move(request.headers);
  reportedUrl_ = std::move(request.reportedUrl);
  loader_ = std::move(request.loader);
  origin_ = origin;
  if (flags.libraryMovie && request.target) libraryNumber_ = TargetPath::LevelNumber(*request.target, true);

  if (ScriptObject* object = target.ObjectOrNull()) {
    target_->reference = holdTarget ? object->GetClipRef() : object->GetWeakRef();
    if (holdTarget) target_->held = object;
  } else {
    target_->value = target;
  }
}

void LoadStream::Release() {
  Detach();
  RequestStop();
  *target_ = Target();
  loader_.reset();
  consumer_ = {};
}

ScriptValue LoadStream::TargetValue() const {
  ScriptObject* object = target_->Object();
  return object ? ScriptValue::FromObject(object) : target_->value.Get();
}

Movie* LoadStream::Consumer() const { return consumer_.Get(); }

Movie* LoadStream::CreateConsumer() {
  if (consumerMade_ || !Owner()) return Consumer();
  Player& player = *Owner();
  Movie* movie = MakeConsumer(player);
  if (!movie) return nullptr;

  consumerMade_ = true;
  consumer_ = movie->Ref();
  if (movie->load.role != LoadRole::Movie) target_->collector = movie;
  movie->url = movie->textUrl = reportedUrl_ ? player.ResolveUrl(*reportedUrl_) : url;
  movie->requestedUrl = url;
  movie->load.streamSerial = Id();
  movie->load.flags = flags;
  movie->load.requester = origin_ ? origin_->context : nullptr;
  // Until its own header has arrived, a movie belongs to the one that asked for it.
  if (origin_ && !origin_->policyChecked && movie->scriptObject)
    movie->scriptObject->SetDomain(origin_->context);
  return movie;
}

Movie* LoadStream::MakeConsumer(Player& player) {
  const ScriptValue target = TargetValue();
  if (flags.debugSymbols) return player.NewMovieForLoad(target);
  if (flags.videoFile) return player.NewMovieForLoadTarget(target);
  if (flags.raw) return player.NewRawMovie();
  if (flags.data) return player.NewMovieForUrl(target);
  if (flags.policyFile) return player.NewDetachedMovie();
  if (flags.libraryMovie) {
    ScriptObject* sound = flags.sound ? target_->Object() : nullptr;
    Movie* movie = player.NewLevelMovie(libraryNumber_.value_or(target.IsInt() ? target.AsInt() : 0));
    if (sound) movie->load.soundTarget = sound->GetClipRef();
    return movie;
  }
  if (target.IsString()) return player.LoadIntoClip(player.FindTarget(nullptr, player.ValueToText(target)));
  return player.GetOrCreateLevel(target.ToInt32(player));
}

bool LoadStream::CheckUrl(std::string_view text) {
  Movie* consumer = IsDetached() ? nullptr : CreateConsumer();
  if (!consumer) return true;

  const std::string checked =
      reportedUrl_ ? consumer->textUrl.text : UrlToJudge(text, consumer->textUrl.text);
  if (Url::EscapesRoot(checked, true)) return Refuse(checked, false);
  consumer->url = Url(checked);
  if (!origin_) return true;

  if (origin_->policyChecked) {
    CheckPolicy(*consumer, checked, text);
    return !IsDetached();
  }
  const SecurityContext* requester = origin_->context;
  const bool remoteReadsFile = consumer->url.kind == UrlKind::File && requester &&
                               requester->url.kind != UrlKind::File && !requester->IsPrivileged() &&
                               Owner()->settings.localFlags.sandboxing;
  return !remoteReadsFile || Refuse(checked, true);
}

std::string LoadStream::UrlToJudge(std::string_view received, std::string_view requested) {
  // A redirect does not change the variables that the movie was asked for with.
  std::string checked(received);
  if (const size_t query = requested.find('?'); query != requested.npos) {
    checked = checked.substr(0, checked.find('?')).append(requested.substr(query));
  }
  const auto archived = CStr::StartsWithNoCase(checked, "mhtml:");
  return archived ? std::string(archived->substr(0, archived->find('!'))) : checked;
}

void LoadStream::CheckPolicy(Movie& consumer, std::string_view checked, std::string_view received) {
  Player& player = *Owner();
  SecurityContext* requester = origin_->context;
  auto decide = [&player, requester, id = Id(), held = consumer.Ref()](bool allowed) {
    if (!held.Get()) return;
    SecurityScope scope(player, requester);
    // Any other target hears of a refusal as of a failed load.
    RemoteCallBatch* batch = RemoteCallBatch::Of(held.Get()->load.target->ObjectOrNull());
    if (batch && !allowed && requester && requester->version >= 7) batch->OnProhibited();
    if (auto* stream = static_cast<LoadStream*>(player.settings.IoTasks().FindLive(id))) {
      const Pin pin(*stream);
      allowed ? stream->SetOnHold(false) : stream->OnFail();
    }
    if (Movie* movie = held.Get()) movie->FinishAfterPolicy(allowed);
  };
  auto request = std::make_unique<PolicyCheckRequest>(player, requester, checked, std::move(decide));
  request->targetText = received;
  consumer.BeginPolicyWait();
  SetOnHold(true);
  player.policies->CheckRequest(std::move(request));
}

bool LoadStream::Refuse(std::string_view text, bool remoteReadsFile) {
  const SecurityContext* requester = origin_ ? origin_->context : nullptr;
  Security::ReportLocalFileAccess(
      *Owner(), text, requester ? requester->url.text : "",
      remoteReadsFile ? std::optional(Warning::RemoteMayNotReadFiles) : std::nullopt);
  OnFail();
  return false;
}

bool LoadStream::Open() { return IsLive() && Owner()->OpenStream(*this); }

void LoadStream::SetTotalSize(int64_t size) {
  if (!IsLive()) return;
  Owner()->StreamSizeKnown(*this, size);
  if (httpStatus == 0 || httpStatus / 100 == 2) NotifyLoaderStart();
}

void LoadStream::OnData(std::span<const uint8_t> bytes) {
  if (!IsLive() || Owner()->QuitIfPending()) return;
  Owner()->StreamDataArrived(*this, bytes);
  NotifyLoaderProgress();
}

void LoadStream::OnComplete() { End(true); }
void LoadStream::OnFail() { End(false); }

void LoadStream::End(bool complete) {
  // A handler that unloads the consumer fails its stream, which may be this one.
  if (std::exchange(ending_, true)) return;
  if (IsLive()) {
    Player& player = *Owner();
    if (!loader_) NotifyHttpStatus();
    complete ? player.StreamClosed(*this) : player.ReportHttpStatus(*this);
    const bool found = complete && httpStatus != HttpStatus::kNotFound;
    found ? NotifyLoaderComplete() : NotifyLoaderError();
  }
  Release();
}

void LoadStream::NotifyHttpStatus() {
  Player& player = *Owner();
  if (!flags.data || url.kind == UrlKind::File || player.CurrentContentVersion() <= 7) return;
  if (ScriptObject* target = target_->Object(); IsDataObject(target)) {
    const auto scope = SecurityScope::FromObject(player, target);
    player.InvokeHandler(*target, "onHTTPStatus", {MakeValue(player, httpStatus)});
  }
}

// The clip is looked up for every notice, since a listener may have removed or replaced it.
Timeline* LoadStream::LoaderClip() const {
  Movie* consumer = Consumer();
  if (!loader_ || !consumer || !Owner() || Owner()->shuttingDown) return nullptr;
  const ScriptValue target = target_->value;
  if (!target.IsString()) return loader_->level == consumer->depth ? consumer : nullptr;
  const std::string path = Owner()->ValueToText(target);
  return path == loader_->target ? Owner()->FindTarget(nullptr, path) : nullptr;
}

template <typename... Details>
void LoadStream::NotifyLoader(ScriptObject& listener, std::string_view event, Timeline& clip,
                              const Details&... details) {
  Player& player = listener.GetPlayer();
  const auto scope = SecurityScope::FromObject(player, &listener);
  player.BroadcastByName(listener, event, {MakeValue(player, &clip), MakeValue(player, details)...});
}

void LoadStream::NotifyLoaderStart() {
  Timeline* clip = LoaderClip();
  if (clip && !std::exchange(loader_->started, true)) NotifyLoader(*loader_->listener, "onLoadStart", *clip);
}

void LoadStream::NotifyLoaderProgress() {
  if (Timeline* clip = LoaderClip()) {
    NotifyLoader(*loader_->listener, "onLoadProgress", *clip, std::max<int64_t>(Consumer()->BytesLoaded(), 0),
                 std::max<int64_t>(Consumer()->BytesTotal(), 0));
  }
}

void LoadStream::NotifyLoaderComplete() {
  Timeline* clip = LoaderClip();
  if (!clip) return;

  // The record stays with the movie, for "onLoadInit" after its first frame.
  Movie& movie = *Consumer();
  ScriptObject& listener = *loader_->listener;
  movie.clipLoaderRequest = std::move(loader_);
  movie.loadInitSent = false;
  Owner()->display->loaders.Remove(*clip);
  Owner()->display->loaders.Add(*clip);
  NotifyLoader(listener, "onLoadComplete", *clip, httpStatus);
}

void LoadStream::NotifyLoaderError() {
  if (Timeline* clip = LoaderClip()) {
    const std::string_view reason = loader_->started ? "LoadNeverCompleted" : "URLNotFound";
    NotifyLoader(*loader_->listener, "onLoadError", *clip, reason, httpStatus);
  }
}

}  // namespace lirra
