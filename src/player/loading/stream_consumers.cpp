// The player's side of a load stream: it makes the consumer and passes the stream's events on to it.

#include "debugger/debugger_client.h"
#include "net/loads/load_stream.h"
#include "player/movie/movie.h"
#include "player/player.h"
#include "script/objects/clip_ref.h"
#include "script/objects/script_object.h"
#include "stream/connection/remote_call_batch.h"

namespace lirra {
namespace {

Movie* NewDataConsumer(Player& player, LoadRole role, ScriptValue target) {
  Movie* consumer = Movie::Create(player);
  consumer->SetPlayer();
  consumer->load.role = role;
  consumer->load.target = target;
  return consumer;
}

// False when a quit is pending that the host has not carried out.
bool MayGoOnLoading(Player& player) {
  player.QuitIfPending();
  return !player.frame.quitPending;
}

}  // namespace

Movie* Player::NewMovieForUrl(ScriptValue target) { return NewDataConsumer(*this, LoadRole::Data, target); }

Movie* Player::NewMovieForLoadTarget(ScriptValue target) {
  return NewDataConsumer(*this, LoadRole::VideoFile, target);
}

Movie* Player::NewMovieForLoad(ScriptValue target) {
  Movie* consumer = NewDataConsumer(*this, LoadRole::DebugSymbols, target);
  const ScriptObject* object = target.IsClipRef() ? target.AsClipRef()->Resolve() : target.ObjectOrNull();
  if (Timeline* clip = object ? object->GetTimeline() : nullptr) {
    consumer->load.symbolsFor = clip->movie->Ref();
    debugger->TrackMovie(*clip->movie);
  }
  return consumer;
}

bool Player::OpenStream(LoadStream& stream) {
  if (!MayGoOnLoading(*this)) return false;
  if (stream.CreateConsumer()) return true;
  stream.Detach();
  if (stream.flags.data) NewMovieForUrl(stream.TargetValue())->FinishLoad(false, CurrentContentVersion());
  return false;
}

void Player::StreamDataArrived(LoadStream& stream, std::span<const uint8_t> bytes) {
  if (!MayGoOnLoading(*this)) return;
  Movie* consumer = stream.CreateConsumer();
  if (RemoteCallBatch* batch = RemoteCallBatch::Of(stream.TargetValue().ObjectOrNull())) {
    batch->AppendResponseData(bytes);
  } else if (consumer) {
    consumer->ReceiveData(bytes);
  }
}

void Player::OnStreamComplete(LoadStream& stream) {
  Movie* consumer = stream.Consumer();
  if (!consumer) return;
  if (!stream.flags.remoteCall) consumer->FinishByKind();
  consumer->FinishLoad(true, CurrentContentVersion());
}

}  // namespace lirra
