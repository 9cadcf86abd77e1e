#include <algorithm>

#include "net/loads/load_stream.h"
#include "player/display/display.h"
#include "player/movie/movie.h"
#include "player/player.h"
#include "stream/connection/remote_call_batch.h"

namespace lirra {

Movie* Player::NewDetachedMovie() {
  Movie* movie = Movie::Create(*this);
  movie->SetPlayer();
  movie->load.role = LoadRole::PolicyFile;
  return movie;
}

Movie* Player::NewRawMovie() {
  Movie* movie = NewDetachedMovie();
  movie->load.role = LoadRole::RawDownload;
  movie->load.contentKind = ContentKind::Raw;
  return movie;
}

Movie* Player::NewLevelMovie(int number) {
  Movie* movie = Movie::Create(*this);
  movie->isLibrary = true;
  movie->depth = number;
  movie->nextMovie = libraryChain;
  libraryChain = movie;
  if (libraryIndexValid) libraryByNumber.insert_or_assign(number, movie);
  movie->AttachDisplay(*display);
  return movie;
}

Movie* Player::LoadIntoClip(Timeline* target) {
  if (!target) return nullptr;
  Movie* movie = Movie::Create(*this);
  if (display->ReplaceByMovie(*target, *movie)) return movie;
  movie->Dispose();
  return nullptr;
}

void Player::StreamSizeKnown(LoadStream& stream, int64_t size) {
  Movie* consumer = stream.Consumer();
  if (!consumer) return;
  consumer->SetExpectedSize(size);
  consumer->SetBytesTotal(std::max<int64_t>(size, 0));
  consumer->load.flags = stream.flags;
}

void Player::StreamClosed(LoadStream& stream) {
  const Movie* consumer = stream.Consumer();
  if (consumer && consumer->load.expectedTotal <= 0) StreamSizeKnown(stream, consumer->load.bytesReceived);
  OnStreamComplete(stream);
}

void Player::ReportHttpStatus(LoadStream& stream) {
  if (RemoteCallBatch* batch = RemoteCallBatch::Of(stream.TargetValue().ObjectOrNull()))
    batch->OnHttpFailure(stream.httpStatus);
  if (Movie* consumer = stream.CreateConsumer()) consumer->FinishLoad(false, CurrentContentVersion());
}

}  // namespace lirra
