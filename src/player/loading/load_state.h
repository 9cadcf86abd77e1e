// The consumer side of one load, as kept by the movie that receives its bytes.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "foundation/gc/gc_ptr.h"
#include "foundation/memory/buffer.h"
#include "foundation/values/counted_value.h"
#include "player/loading/collected_bytes.h"
#include "player/loading/load_flags.h"
#include "player/movie/shared_ref.h"

namespace lirra {

class ClipRef;
class Inflater;
class Movie;
class Mp3StreamWrapper;
class SecurityContext;

// What the consumer was made for. Only a movie lives on after its load.
enum class LoadRole : uint8_t {
  Movie,
  Data,  // Text for the object, level or clip path that is the target.
  PolicyFile,
  DebugSymbols,
  RawDownload,
  VideoFile,
};

// What the first bytes turned out to be.
enum class ContentKind : uint8_t { Pending, MovieOrText, Jpeg, Png, Gif, Mp3Event, Mp3Stream, Raw };

struct LoadState {
  // The value of streamStartTime once the load has completed.
  static constexpr int64_t kStreamComplete = -1;

  LoadState();
  ~LoadState();
  // Forgets the data and its progress, but not what the consumer is for.
  void ClearData();
  // Whether it is an image or a sound, which a wrapper movie stands for.
  bool HoldsMedia() const {
    return contentKind >= ContentKind::Jpeg && contentKind <= ContentKind::Mp3Stream;
  }

  LoadRole role = LoadRole::Movie;
  LoadFlags flags;
  CountedValue target;         // A script object, a level number or a clip path; undefined for a movie.
  GcPtr<ClipRef> soundTarget;  // The Sound object of a sound load.
  SharedRef<Movie> symbolsFor;
  SecurityContext* requester = nullptr;
  uint32_t streamSerial = 0;  // Of the LoadStream that feeds the movie.
  int64_t expectedTotal = 0;  // As announced by the peer, which is only a hint; -1 for unknown.
  int64_t bytesReceived = 0;

  bool awaitingPolicy = false;     // The completion waits for a cross-domain decision.
  bool completionPending = false;  // It has arrived meanwhile.
  bool failed = false;             // Bytes were lost or made no sense: the completion reports a failure.
  bool finished = false;           // The movie has completed with success.
  bool ended = false;              // It has completed, with success or not.
  bool delivered = false;          // A consumer that is no movie has handed its data over.
  bool loadEventFired = false;
  bool isBuiltIn = false;       // One of the player's own movies, which keeps the context it was given.
  bool attributesRead = false;  // The first tag has been seen and the sandbox chosen.

  ContentKind contentKind = ContentKind::Pending;
  // The bytes that cannot go to the movie's buffer, or not yet: an unknown kind, an image, a sound.
  ByteBuffer staging;
  size_t sniffedLength = 0;  // So much of the staging is known to hold no first MP3 frame.
  CollectedBytes collected;  // The body of a load that is not for a movie.
  ByteBuffer headerBytes;    // Until the first eight are in.
  std::unique_ptr<Inflater> inflater;
  std::shared_ptr<Mp3StreamWrapper> mp3Stream;
  // When a streaming sound began to buffer. The mixer thread reads and renews it.
  std::atomic<int64_t> streamStartTime = 0;
};

}  // namespace lirra
