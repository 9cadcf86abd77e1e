// The way of a load's bytes into its consumer: they are staged until their kind is known, and then passed on,
// wrapped into a movie, or kept for the end of the load.

#include <algorithm>
#include <utility>

#include "builtins/product_download.h"
#include "builtins/sound/sound_id3.h"
#include "net/security/security_manager.h"
#include "platform/clock.h"
#include "player/loading/media_wrapper.h"
#include "player/loading/mp3_stream_wrapper.h"
#include "player/loading/sniff.h"
#include "player/movie/movie.h"
#include "player/player.h"
#include "script/objects/clip_ref.h"
#include "script/objects/script_object.h"

namespace lirra {
namespace {

// The longest MPEG audio frame and the header after it. A candidate further back has been judged for good.
constexpr size_t kMp3LookAhead = 4096;

bool NeedsNoSniffing(const LoadState& load) {
  return load.contentKind == ContentKind::MovieOrText || load.role == LoadRole::DebugSymbols ||
         load.role == LoadRole::VideoFile || load.role == LoadRole::PolicyFile;
}

ContentKind SniffStagedBytes(Movie& movie) {
  LoadState& load = movie.load;
  const std::span<const uint8_t> bytes = load.staging.Span();
  if (Sniff::IsMovieOrText(bytes)) return ContentKind::MovieOrText;
  if (Sniff::IsJpeg(bytes)) return ContentKind::Jpeg;
  if (movie.ContentVersion() >= 8 && Sniff::IsPng(bytes)) return ContentKind::Png;
  if (movie.ContentVersion() >= 8 && Sniff::IsGif(bytes)) return ContentKind::Gif;
  if (load.flags.IsSoundLoad() && Sniff::IsMp3(bytes, load.sniffedLength)) {
    return load.flags.streamSound ? ContentKind::Mp3Stream : ContentKind::Mp3Event;
  }
  load.sniffedLength = bytes.size() - std::min(bytes.size(), kMp3LookAhead);
  return ContentKind::Pending;
}

// An image or sound has no version of its own, and keeps that of the movie that loads it.
void EnterSandboxOfMedia(Movie& movie, int version) {
  movie.scriptObject->SetDomain(movie.player.security->ContextForLoadedMovie(movie.url, version));
}

void PassOn(Movie& movie, std::span<const uint8_t> bytes) {
  // A sound load never runs a movie.
  if (movie.load.flags.IsSoundLoad()) return;
  movie.ReceiveMovieData(bytes);
  movie.OnDataProcessed();
}

// May run the Sound object's "onID3".
void OfferId3(Movie& movie, std::span<const uint8_t> bytes, Sound::Id3Block position) {
  ScriptObject* sound = movie.load.soundTarget ? movie.load.soundTarget->Resolve() : nullptr;
  if (sound) Sound::HandleId3(*sound, bytes, position);
}

void WrapLoadedMedia(Movie& movie, std::span<const uint8_t> file) {
  std::optional<MovieWriter> wrapper;
  if (movie.load.contentKind == ContentKind::Mp3Event) {
    wrapper = MediaWrapper::WrapEventMp3(file, movie.ContentVersion());
  } else if (const auto size = MediaWrapper::ReadImageSize(file)) {
    wrapper = MediaWrapper::WrapImage(file, *size, movie.ContentVersion());
  }
  if (!wrapper || wrapper->Failed()) {
    movie.load.failed = true;
    return;
  }
  movie.ReceiveMovieData(wrapper->Bytes());
  OfferId3(movie, file, Sound::Id3Block::FirstAndLast);
}

void WrapStreamingMp3(Movie& movie, std::span<const uint8_t> chunk) {
  LoadState& load = movie.load;
  if (!load.mp3Stream) load.mp3Stream.reset(new Mp3StreamWrapper(movie.ContentVersion()));
  // A script that hears of a tag may close the sound.
  const std::shared_ptr<Mp3StreamWrapper> wrapper = load.mp3Stream;
  const auto offer = [&](std::span<const uint8_t> bytes, Sound::Id3Block position) {
    OfferId3(movie, bytes, position);
    return load.mp3Stream == wrapper;
  };
  if (!offer(chunk, Sound::Id3Block::First)) return;
  const auto output = wrapper->Wrap(chunk, [&](auto tail) { return offer(tail, Sound::Id3Block::Last); });
  load.failed |= output.writer.Failed();
  if (output.frames == 0 || load.failed) return;

  if (output.hasHeader) load.streamStartTime = Clock::NowMs();
  movie.frameCount += output.frames;
  movie.frameInterval = static_cast<int>(output.durationMs / output.frames);
  movie.ReceiveMovieData(output.writer.Bytes());
}

}  // namespace

void Movie::ReceiveData(std::span<const uint8_t> bytes) {
  if (bytes.empty() || IsDisposed() || load.failed) return;
  load.bytesReceived += static_cast<int64_t>(bytes.size());
  if (load.role == LoadRole::RawDownload) {
    load.contentKind = ContentKind::Raw;
  } else if (load.contentKind == ContentKind::Pending && load.staging.empty() &&
             (Sniff::IsMovieOrText(bytes) || load.target->IsObject())) {
    load.contentKind = ContentKind::MovieOrText;
  }
  if (NeedsNoSniffing(load)) return PassOn(*this, bytes);

  if (!load.staging.Append(bytes)) {
    load.failed = true;
    return;
  }
  if (load.contentKind == ContentKind::Pending) {
    load.contentKind = SniffStagedBytes(*this);
    if (load.HoldsMedia()) EnterSandboxOfMedia(*this, Context() ? Context()->version : 0);
  }
  switch (load.contentKind) {
    case ContentKind::Pending:
      return player.Warn(WarningLevel::Serious, Warning::UnknownDownloadType, url.TextWithoutUserInfo());
    case ContentKind::MovieOrText: return PassOn(*this, std::exchange(load.staging, {}).Span());
    case ContentKind::Mp3Stream:
      WrapStreamingMp3(*this, std::exchange(load.staging, {}).Span());
      return OnDataProcessed();
    case ContentKind::Raw:
      if (player.productDownload) player.productDownload->bytesReceived = load.bytesReceived;
      return;
    default: return;
  }
}

void Movie::FinishByKind() {
  if (IsDisposed()) return;
  ByteBuffer staged = std::exchange(load.staging, {});
  if (load.contentKind == ContentKind::Pending) EnterSandboxOfMedia(*this, 0);
  if (load.failed) return;
  if (load.HoldsMedia()) {
    if (load.contentKind != ContentKind::Mp3Stream) WrapLoadedMedia(*this, staged.Span());
    OnDataProcessed();
  } else if (load.role != LoadRole::RawDownload) {
    if (!staged.empty()) PassOn(*this, staged.Span());
  } else if (ProductDownload* download = player.productDownload.get()) {
    download->bytesReceived = download->expectedTotal = static_cast<int64_t>(staged.size());
    download->data = std::move(staged);
  }
}

void Movie::SetExpectedSize(int64_t size) {
  load.expectedTotal = size;
  if (load.role == LoadRole::RawDownload && player.productDownload)
    player.productDownload->expectedTotal = size;
}

void Movie::SetBytesTotal(int64_t size) {
  if (ScriptObject* object = load.target->ObjectOrNull()) {
    object->Set("_bytesTotal", std::max<double>(size, 0), SlotFlags::DontEnum | SlotFlags::DontDelete);
  }
}

}  // namespace lirra
