// The end of a load: what was loaded is delivered to whoever the consumer was made for.

#include <utility>

#include "builtins/product_download.h"
#include "debugger/debugger_client.h"
#include "foundation/text/c_str.h"
#include "foundation/text/text_encoding.h"
#include "foundation/values/script_string.h"
#include "net/policy/policy_manager.h"
#include "net/security/security_scope.h"
#include "net/url/url_scheme_list.h"
#include "net/url_variables.h"
#include "player/loading/inflater.h"
#include "player/movie/movie.h"
#include "player/player.h"
#include "script/objects/clip_ref.h"
#include "script/objects/script_object.h"
#include "stream/connection/remote_call_batch.h"
#include "stream/media/net_stream.h"

namespace lirra {
namespace {

constexpr uint8_t kEndTagBytes[] = {0, 0};

// The text of a load in the encoding that content of the version keeps its text in. Most often that is the
// body as it came, which is then not copied.
class LoadedText {
 public:
  LoadedText(const Movie& consumer, int version, bool isVariables) {
    const std::string_view bytes = consumer.load.collected.Text();
    view_ = CStr::UpToTerminator(bytes);
    if (version < Text::kFirstUtf8Version) return;
    if (const TextEncoding marked = Text::DetectBom(bytes); marked != TextEncoding::SystemCodePage) {
      Take(Text::ToUtf8ByEncoding(Text::SkipBom(bytes), marked));
    } else if (consumer.player.UseCodepage()) {
      // Escaped bytes are in the code page too, so they are unescaped before the conversion.
      Take(Text::CodePageToUtf8(
          isVariables ? UrlVariables::DecodeText(view_, {.version = version, .raw = true}) : view_));
    }
  }
  LoadedText(const LoadedText&) = delete;
  LoadedText& operator=(const LoadedText&) = delete;

  std::string_view View() const { return view_; }

 private:
  void Take(std::string converted) {
    converted.resize(CStr::UpToTerminator(converted).size());
    owned_ = std::move(converted);
    view_ = owned_;
  }

  std::string owned_;
  std::string_view view_;
};

void CallLoadHandler(ScriptObject& object, std::string_view handler, ScriptValue argument) {
  Player& player = object.GetPlayer();
  if (player.shuttingDown) return;
  const SecurityScope scope = SecurityScope::FromObject(player, &object);
  player.InvokeHandler(object, handler, {argument});
  player.RunActions();
}

void FinishMovie(Movie& movie, bool success) {
  LoadState& load = movie.load;
  if (success && movie.isLibrary) movie.ParseToFrame(movie.frameCount);
  if (success && !movie.isLibrary) movie.clipActions.Dispatch(ClipEvent::Data, {.deferred = true});
  load.streamStartTime = LoadState::kStreamComplete;
  if (ScriptObject* sound = load.soundTarget ? load.soundTarget->Resolve() : nullptr) {
    CallLoadHandler(*sound, "onLoad", ScriptValue::FromBool(success));
  }
  load.ended = true;
  if (movie.IsDisposed()) return;
  // What did arrive can still be debugged, and its scripts are not to wait for a session forever.
  if (!success) return movie.player.debugger->OnMovieLoaded(movie);
  if (!load.loadEventFired && !movie.flags.loadDispatched)
    movie.clipActions.Dispatch(ClipEvent::Load, {.deferred = true});
  load.finished = true;
  movie.player.debugger->OnMovieLoaded(movie);
}

// The bytes are let go before the handler runs, which needs only the string.
void DeliverToDataObject(Movie& consumer, ScriptObject& object, bool success, int version) {
  Player& player = consumer.player;
  ScriptValue text;
  if (success && !consumer.load.collected.empty()) {
    const SecurityScope scope = SecurityScope::FromObject(player, &object);
    const LoadedText loaded(consumer, version, false);
    if (ScriptString* string = ScriptString::FromCString(player.gc, loaded.View(), version)) {
      text = ScriptValue::FromString(string);
    } else if (loaded.View().size() > ScriptString::kMaxLength) {
      player.Warn(WarningLevel::Serious, Warning::StringTooLong, ScriptString::kMaxLength);
    }
  }
  consumer.load.collected.Reset();
  CallLoadHandler(object, "onData", text);
}

// A level that does not exist is made, with an empty clip.
Timeline* FindVariablesTarget(Player& player, ScriptValue target) {
  std::optional<int> number;
  if (target.IsString()) {
    const std::string path = target.ToCString();
    if (Timeline* clip = player.FindTarget(player.rootMovie, path)) return clip;
    number = TargetPath::LevelNumber(path, player.scopeMovie->caseSensitive);
  } else if (target.IsNumber()) {
    number = target.ToInt32(player);
  }
  Movie* level = number && *number >= 0 ? player.GetOrCreateLevel(*number, true) : nullptr;
  return level && (level->displayObject || level->PlaceLevelRoot()) ? level : nullptr;
}

void DeliverVariables(Movie& consumer, int version) {
  Player& player = consumer.player;
  Timeline* clip = FindVariablesTarget(player, consumer.load.target);
  if (!clip) return;
  ScriptObject& object = player.EnsureScriptObject(*clip);
  if (!object.Domain())
    object.SetDomain(consumer.load.requester ? consumer.load.requester : consumer.Context());
  const SecurityScope scope = SecurityScope::FromObject(player, &object);
  UrlVariables::Decode(object, LoadedText(consumer, version, true).View(),
                       {.version = version, .keepCodepage = version < Text::kFirstUtf8Version});
  clip->clipActions.Dispatch(ClipEvent::Data, {.deferred = true});
}

// A policy file speaks for the host that it was asked from, so one that was redirected elsewhere is void.
void DeliverPolicyFile(Movie& consumer, bool success) {
  const std::string& requested = consumer.requestedUrl.text;
  std::optional<std::string_view> text;
  if (success && UrlSchemeList::SameHostForNetwork(consumer.url.text, requested, true)) {
    text = CStr::UpToTerminator(consumer.load.collected.Text());
  }
  consumer.player.policies->OnPolicyFileLoaded(requested, text);
}

void DeliverDebugSymbols(Movie& consumer, bool success) {
  Player& player = consumer.player;
  Movie* movie = consumer.load.symbolsFor.Get();
  if (!movie || !player.debugger->UntrackMovie(*movie) || player.shuttingDown) return;
  // Without its symbols a movie can still be inspected.
  player.debugger->LoadSymbols(success ? consumer.load.collected.Span() : std::span<const uint8_t>(), *movie);
  // The movie has been waiting for its symbols, and more of it may never come.
  movie->OnDataProcessed();
  player.StartPlayback();
}

void DeliverLoadedData(Movie& consumer, bool success, int version) {
  Player& player = consumer.player;
  ScriptObject* target = consumer.load.target->ObjectOrNull();
  switch (consumer.load.role) {
    case LoadRole::Data:
      // No sooner than here, where the policy of a host that the call was redirected to has had its say.
      if (RemoteCallBatch* batch = RemoteCallBatch::Of(target))
        return success ? batch->OnResponseComplete() : batch->OnHttpFailure(0);
      if (target) return DeliverToDataObject(consumer, *target, success, version);
      if (success && !player.shuttingDown) DeliverVariables(consumer, version);
      return;
    case LoadRole::PolicyFile: return DeliverPolicyFile(consumer, success);
    case LoadRole::DebugSymbols: return DeliverDebugSymbols(consumer, success);
    case LoadRole::RawDownload:
      if (!success && player.productDownload) player.productDownload->Fail();
      return;
    case LoadRole::VideoFile:
      if (NetStream* stream = NetStream::Of(target)) stream->OnProgressiveEnd();
      return;
    case LoadRole::Movie: return;
  }
}

}  // namespace

void Movie::FinishLoad(bool success, int versionInForce) {
  if (IsDisposed() || load.delivered) return;
  if (load.awaitingPolicy && success && !player.shuttingDown) {
    load.completionPending = true;
    return;
  }
  if (load.mp3Stream) ReceiveMovieData(kEndTagBytes);
  load.inflater.reset();
  const bool heldSound =
      load.contentKind == ContentKind::Mp3Event || load.contentKind == ContentKind::Mp3Stream;
  success = success && !load.failed && (heldSound || !load.flags.IsSoundLoad());
  if (load.role == LoadRole::Movie) return FinishMovie(*this, success);

  load.delivered = true;
  DeliverLoadedData(*this, success, versionInForce);
  Dispose();
}

void Movie::BeginPolicyWait() {
  load.awaitingPolicy = true;
  load.completionPending = false;
}

void Movie::FinishAfterPolicy(bool allowed) {
  if (load.finished) return;
  load.awaitingPolicy = false;
  if (!allowed || std::exchange(load.completionPending, false))
    FinishLoad(allowed, player.CurrentContentVersion());
}

}  // namespace lirra
