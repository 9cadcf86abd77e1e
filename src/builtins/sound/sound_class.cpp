// The Sound class. An object acts on the hidden movie of the sound that it has loaded, else on its target
// clip, else on the player as a whole.

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "builtins/native_dispatch.h"
#include "builtins/sound/id3_reader.h"
#include "builtins/sound/sound_peer.h"
#include "foundation/numbers/int_conversion.h"
#include "net/loads/load_stream.h"
#include "net/security/security.h"
#include "player/loading/load_request.h"
#include "player/loading/media_wrapper.h"
#include "player/loading/mp3_stream_wrapper.h"
#include "player/movie/character_record.h"
#include "player/movie/movie.h"
#include "player/movie/stream_sound_state.h"
#include "player/player.h"
#include "player/settings/platform_settings.h"
#include "script/objects/native_call.h"
#include "sound/devices/audio_device_registry.h"
#include "sound/sound_mixer.h"
#include "sound/sound_start.h"

namespace lirra {
namespace {

enum class SoundMethod {
  GetPan,
  GetTransform,
  GetVolume,
  SetPan,
  SetTransform,
  SetVolume,
  Stop,
  AttachSound,
  Start,
  GetDuration,
  SetDuration,
  GetPosition,
  SetPosition,
  LoadSound,
  GetBytesLoaded,
  GetBytesTotal,
  Construct,
  GetId3 = 32,
  SetId3,
};

constexpr double kSoundPositionsPerMs = SoundStart::kPositionsPerSecond / 1000.0;
constexpr int32_t kFullShare = 100;
constexpr std::pair<std::string_view, int32_t SoundTransform::*> kTransformShares[] = {
    {"ll", &SoundTransform::ll},
    {"lr", &SoundTransform::lr},
    {"rr", &SoundTransform::rr},
    {"rl", &SoundTransform::rl}};

int64_t RoundedMs(double milliseconds) { return TruncateToInt64(milliseconds + 0.5); }

// One call of a method. The movie and the clip are looked up when they are needed, after any conversion.
class SoundCall {
 public:
  SoundCall(NativeCall& call, SoundPeer& peer) : call_(call), player_(call.player), peer_(peer) {}

  void Run();

 private:
  Movie* LoadedMovie() const { return peer_.level ? player_.FindLibraryMovie(*peer_.level) : nullptr; }
  Timeline* TargetClip() const {
    return peer_.target.empty() ? nullptr : player_.FindTargetChecked(call_.clip, peer_.target);
  }
  // Null when the object acts on the player as a whole.
  Timeline* Subject() const { return LoadedMovie() ? LoadedMovie() : TargetClip(); }
  Timeline& SubjectOrRoot() const { return Subject() ? *Subject() : *player_.rootMovie; }
  bool HasLostTarget() const { return !peer_.target.empty() && !Subject(); }
  SoundTransform& Transform() const {
    return Subject() ? Subject()->GetStreamSoundState().transform : player_.soundTransform;
  }
  const SoundInfo* AttachedSound() const;
  std::span<const uint8_t> AttachedMp3() const;
  double StreamedMs() const;

  int64_t Pan() const;
  ScriptObject* TransformObject() const;
  void SetPan(int32_t pan);
  void SetShares();
  void SetVolume(int32_t volume);
  void StoreTransform(const SoundTransform& transform);
  void Stop();
  void Attach();
  void Start(double seconds, int loops);
  void SeekStreamingSound(Movie& movie, double seconds);
  std::optional<int64_t> Duration() const;
  std::optional<int64_t> Position() const;
  void Load();
  std::optional<int64_t> BytesLoaded() const;
  std::optional<int64_t> BytesTotal() const;
  void AddSoundAccessors();

  NativeCall& call_;
  Player& player_;
  SoundPeer& peer_;
};

void SoundCall::Run() {
  const double first = call_.NumberOr(0, 0);
  const double second = call_.NumberOr(1, 0);
  if (HasLostTarget()) return;
  switch (call_.Method<SoundMethod>()) {
    case SoundMethod::GetPan: return call_.Return(Pan());
    case SoundMethod::GetTransform: return call_.Return(TransformObject());
    case SoundMethod::GetVolume: return call_.Return(Transform().volume);
    case SoundMethod::SetPan: return SetPan(WrapToInt32(first));
    case SoundMethod::SetTransform: return SetShares();
    case SoundMethod::SetVolume: return SetVolume(WrapToInt32(first));
    case SoundMethod::Stop: return Stop();
    case SoundMethod::AttachSound: return Attach();
    case SoundMethod::Start: return Start(first, WrapToInt32(second));
    case SoundMethod::GetDuration: return call_.Return(Duration());
    case SoundMethod::GetPosition: return call_.Return(Position());
    case SoundMethod::LoadSound: return Load();
    case SoundMethod::GetBytesLoaded: return call_.Return(BytesLoaded());
    case SoundMethod::GetBytesTotal: return call_.Return(BytesTotal());
    case SoundMethod::GetId3: return call_.Return(peer_.tags.MakeObject(player_, AttachedMp3()));
    default: return;
  }
}

// ---- Volume and pan ----

int64_t SoundCall::Pan() const {
  const SoundTransform& transform = Transform();
  if (transform.ll == kFullShare) return std::abs(int64_t{transform.rr}) - kFullShare;
  return kFullShare - std::abs(int64_t{transform.ll});
}

ScriptObject* SoundCall::TransformObject() const {
  const SoundTransform transform = Transform();
  ScriptObject* object = player_.NewObjectOfClass("Object");
  for (const auto& [name, share] : kTransformShares) object->Set(name, transform.*share);
  return object;
}

void SoundCall::SetPan(int32_t pan) {
  StoreTransform({.volume = Transform().volume,
                  .ll = kFullShare - std::max(pan, 0),
                  .rr = kFullShare + std::min(pan, 0)});
}

void SoundCall::SetShares() {
  const ScriptObject* object = call_.Object(0);
  if (!object) return;
  SoundTransform transform = Transform();
  for (const auto& [name, share] : kTransformShares) {
    if (const std::optional<ScriptValue> value = object->GetOwn(name))
      transform.*share = value->ToInt32(player_);
  }
  if (!HasLostTarget()) StoreTransform(transform);
}

void SoundCall::SetVolume(int32_t volume) {
  SoundTransform transform = Transform();
  transform.volume = volume;
  StoreTransform(transform);
}

void SoundCall::StoreTransform(const SoundTransform& transform) {
  if (std::exchange(Transform(), transform) == transform) return;
  player_.settings.Mixer().PublishTransforms();
  player_.settings.AudioDevices().PublishTransforms();
}

// ---- Playing ----

const SoundInfo* SoundCall::AttachedSound() const {
  const Movie* movie = SubjectOrRoot().movie;
  const CharacterRecord* record = movie && peer_.soundId ? movie->FindCharacter(*peer_.soundId) : nullptr;
  const SoundCharacter* sound = record ? record->As<SoundCharacter>() : nullptr;
  return sound ? &sound->info : nullptr;
}

std::span<const uint8_t> SoundCall::AttachedMp3() const {
  const SoundInfo* sound = AttachedSound();
  return sound && sound->format.Codec() == SoundCodec::Mp3 ? sound->data : std::span<const uint8_t>();
}

// Sound objects have these properties only once one of them has had a sound.
void SoundCall::AddSoundAccessors() {
  ScriptObject& object = *call_.This();
  if (!object.AddNativeAccessors({"duration", "position"}, NativeSound,
                                 static_cast<int>(SoundMethod::GetDuration)))
    return;
  if (ScriptObject* prototype = object.GetPrototype()) {
    prototype->DefineNativeAccessor("id3", NativeSound, static_cast<int>(SoundMethod::GetId3),
                                    static_cast<int>(SoundMethod::SetId3));
  }
}

void SoundCall::Attach() {
  if (!call_.Has(0)) return;
  const std::string name = call_.Text(0);
  const Timeline* clip = TargetClip();
  const CharacterRecord* record = (clip ? clip : player_.rootMovie)->FindExport(name);
  if (!record) return;
  peer_.soundId = record->id;
  AddSoundAccessors();
  if (!Id3::FindVersion1Tag(AttachedMp3()).empty()) Sound::ReportId3(*call_.This());
}

void SoundCall::Start(double seconds, int loops) {
  if (!peer_.soundId) return;
  Movie* loaded = LoadedMovie();
  if (loaded && loaded->load.flags.streamSound) return SeekStreamingSound(*loaded, seconds);
  SubjectOrRoot().StartSound(*peer_.soundId, seconds, loops, call_.This()->GetClipRef());
}

// The sound starts with the frame after the one that the movie is sent to.
void SoundCall::SeekStreamingSound(Movie& movie, double seconds) {
  const double frameMs = movie.load.mp3Stream ? movie.load.mp3Stream->FrameDurationMs() : 0;
  if (frameMs == 0) return;
  const int64_t wanted = std::max<int64_t>(TruncateToInt64(seconds * 1000 / frameMs), 0) - 1;
  const auto frame =
      static_cast<int>(std::max<int64_t>(std::min<int64_t>(wanted, movie.framesLoaded - 1), 0));
  movie.GotoFrameAndStop(frame);
  *peer_.position = frame == 0 ? 0 : TruncateToInt64((frame + 1) * frameMs * kSoundPositionsPerMs);
  movie.Play();
}

void SoundCall::Stop() {
  const std::optional<std::string> name = call_.Has(0) ? std::optional(call_.Text(0)) : std::nullopt;
  SoundMixer& mixer = player_.settings.Mixer();
  if (Movie* loaded = LoadedMovie()) loaded->flags.playing = false;
  if (name) return mixer.StopMovieSounds(SubjectOrRoot(), *name);
  Timeline* subject = Subject();
  if (!subject) return mixer.StopAll();
  subject->StopStreamSound();
  mixer.StopMovieSounds(*subject);
}

// Of as much as has arrived of a streaming sound.
double SoundCall::StreamedMs() const {
  const Movie* movie = LoadedMovie();
  return movie && movie->load.mp3Stream ? movie->load.mp3Stream->DurationMs() : 0;
}

std::optional<int64_t> SoundCall::Duration() const {
  if (const SoundInfo* sound = AttachedSound())
    return RoundedMs(static_cast<double>(int64_t{sound->samples} << sound->format.RateShift()) /
                     kSoundPositionsPerMs);
  if (!LoadedMovie()) return std::nullopt;
  return RoundedMs(StreamedMs());
}

std::optional<int64_t> SoundCall::Position() const {
  if (!LoadedMovie() && !AttachedSound()) return std::nullopt;
  const double mixedMs = static_cast<double>(*peer_.position) / kSoundPositionsPerMs;
  return RoundedMs(StreamedMs() > 0 ? std::min(mixedMs, StreamedMs()) : mixedMs);
}

// ---- Loading ----

void SoundCall::Load() {
  if (!call_.Has(0)) return;
  LoadRequest request;
  request.url = call_.Text(0);
  request.kind = {.libraryMovie = true, .streamSound = call_.Count() == 2 && call_.Bool(1), .sound = true};
  request.targetObject = call_.This();
  request.requester = player_.currentContext;

  if (Movie* previous = LoadedMovie()) previous->Unload();
  peer_.soundId = kWrappedSoundId;
  peer_.level = player_.nextLibraryNumber++;
  peer_.tags = {};
  *peer_.position = 0;
  request.target = "_level" + std::to_string(*peer_.level);
  AddSoundAccessors();

  if (request.requester && Security::CheckLoadUrl(request.url, *request.requester, &request)) {
    const RequestOrigin origin{.context = request.requester};
    player_.DispatchUrlRequest(request, &origin);
  } else {
    player_.InvokeHandler(*call_.This(), "onLoad", {ScriptValue::FromBool(false)});
    player_.RunActions();
  }
}

std::optional<int64_t> SoundCall::BytesLoaded() const {
  const Movie* movie = LoadedMovie();
  if (!movie) return std::nullopt;
  const int64_t total = movie->BytesTotal();
  return total > 0 && (movie->load.finished || movie->BytesLoaded() > total) ? total : movie->BytesLoaded();
}

std::optional<int64_t> SoundCall::BytesTotal() const {
  const Movie* movie = LoadedMovie();
  if (!movie || movie->BytesTotal() == 0) return std::nullopt;
  return movie->BytesTotal();
}

}  // namespace

void NativeSound(NativeCall& call) {
  if (call.Method<SoundMethod>() != SoundMethod::Construct) {
    if (SoundPeer* peer = call.ThisPeer<SoundPeer>()) SoundCall(call, *peer).Run();
  } else if (call.constructing) {
    const bool hasTarget = call.Given(0) && !call.Arg(0).IsNull();
    call.NewThisPeer<SoundPeer>(call.player, hasTarget ? call.Text(0) : std::string());
  }
}

}  // namespace lirra
