// The progressive reading of a movie file: its header, its inflation, the choice of its sandbox, and the
// start of the movie once it has a frame to show. Consumers of other loads only collect their bytes here.

#include <algorithm>

#include "debugger/debugger_client.h"
#include "foundation/tasks/io_task_registry.h"
#include "foundation/values/script_string.h"
#include "net/security/security.h"
#include "net/security/security_manager.h"
#include "net/security/security_scope.h"
#include "net/url_variables.h"
#include "player/display/display.h"
#include "player/loading/inflater.h"
#include "player/movie/file_header.h"
#include "player/movie/movie.h"
#include "player/movie/movie_buffer.h"
#include "player/movie/movie_stream.h"
#include "player/player.h"
#include "player/settings/platform_settings.h"
#include "script/interpreter/movie_context_guard.h"
#include "script/objects/script_object.h"
#include "stream/media/net_stream.h"
#include "text/text_field.h"

namespace lirra {
namespace {

void FailMovieFile(Movie& movie, ParseStatus reason) {
  movie.loadError = reason;
  movie.load.failed = true;
}

// A movie keeps its URL in its own text encoding, which may not be that of the movie that asked for it.
void TakeVersion(Movie& movie, int version) {
  const bool wasUtf8 = movie.ContentVersion() >= 6;
  movie.version = version;
  movie.caseSensitive = version >= 7;
  if (movie.url.text.empty() || movie.url.converted || wasUtf8 == (version >= 6)) return;
  if (wasUtf8) {
    movie.url.ConvertToAnsi(true);
  } else {
    movie.url.ConvertToUtf8(true);
  }
}

// Takes the header off the front of the bytes, and makes the buffer once it is whole.
void ReadFileHeader(Movie& movie, std::span<const uint8_t>& bytes) {
  ByteBuffer& header = movie.load.headerBytes;
  const size_t count = std::min(bytes.size(), FileHeader::kSize - header.size());
  if (!header.Append(bytes.first(count))) return FailMovieFile(movie, ParseStatus::OutOfMemory);
  bytes = bytes.subspan(count);
  if (header.size() < FileHeader::kSize) return;

  const auto startsWith = [&](const auto& signature) {
    return std::equal(signature.begin(), signature.end(), header.begin());
  };
  const bool compressed = startsWith(FileHeader::kCompressedSignature);
  if (!compressed && !startsWith(FileHeader::kPlainSignature))
    return FailMovieFile(movie, ParseStatus::Corrupt);
  TakeVersion(movie, header[FileHeader::kVersionOffset]);
  const auto length = static_cast<int32_t>(MovieStream(header.Span(), FileHeader::kLengthOffset).ReadU32());
  if (length < FileHeader::kSize) return FailMovieFile(movie, ParseStatus::Corrupt);
  auto buffer = MovieBuffer::Create(length);
  if (!buffer) return FailMovieFile(movie, ParseStatus::OutOfMemory);

  buffer->Append(FileHeader::kPlainSignature);
  buffer->Append(header.Span().subspan(FileHeader::kVersionOffset));
  movie.AdoptBuffer(std::move(buffer));
  if (compressed) movie.load.inflater = std::make_unique<Inflater>();
}

void AppendFileBody(Movie& movie, std::span<const uint8_t> bytes) {
  MovieBuffer& buffer = *movie.Buffer();
  Inflater* inflater = movie.load.inflater.get();
  if (!inflater) {
    buffer.Append(bytes);
    return;
  }
  buffer.Commit(inflater->Inflate(bytes, buffer.Room()));
  // An error after the last byte is only a bad checksum. The frames before any other error go on playing.
  if (!inflater->Failed() || buffer.IsFull()) return;
  movie.load.failed = true;
  movie.player.Warn(WarningLevel::Serious, Warning::CorruptData);
}

// Whether the first tag asks for the network in place of local files; nothing while that is not yet known.
std::optional<bool> ReadWantsNetwork(const MovieBuffer& buffer) {
  MovieStream stream(buffer.Bytes(), FileHeader::kSize);
  stream.ReadRect();
  stream.Skip(2 * sizeof(uint16_t));  // The frame rate and count.
  MovieStream ahead = stream;
  const bool isAttributes =
      static_cast<TagCode>(ahead.ReadU16() >> kTagCodeShift) == TagCode::MovieAttributes;
  const TagCode code = stream.ReadTagHeader();
  if (code == TagCode::Incomplete && (ahead.Overran() || isAttributes) && !buffer.IsFull())
    return std::nullopt;
  return code == TagCode::MovieAttributes && stream.TagBytesLeft() >= 4 && (stream.ReadU32() & 1) != 0;
}

// A local movie that may read files must not be joined with one that may use the network.
bool CrossesLocalSandboxes(const SecurityContext& requester, const SecurityContext& loaded) {
  const auto isRestricted = [](SandboxType type) {
    return type == SandboxType::LocalWithFile || type == SandboxType::LocalWithNetwork;
  };
  const SandboxType from = requester.GetSandboxType();
  const SandboxType to = loaded.GetSandboxType();
  return !requester.IsPrivileged() && from != to && isRestricted(from) && isRestricted(to);
}

// False when the load is refused.
bool ChooseMovieSandbox(Movie& movie, bool wantsNetwork) {
  if (movie.load.isBuiltIn || movie.load.HoldsMedia()) return true;
  Player& player = movie.player;
  const bool isLocal = movie.url.kind == UrlKind::File;
  const ContextMode mode = isLocal && wantsNetwork ? ContextMode::Network : ContextMode::LocalFiles;
  SecurityContext* context = player.security->ContextForUrlVersion(movie.url, movie.version, mode);
  if (!context) return true;
  movie.scriptObject->SetDomain(context);

  const SecurityContext* requester = movie.load.requester;
  if (!isLocal || !player.settings.localFlags.sandboxing || !requester ||
      !CrossesLocalSandboxes(*requester, *context))
    return true;
  Security::ReportLocalFileAccess(player, movie.url.text, requester->url.text);
  movie.load.failed = true;
  if (IoTask* stream = player.settings.IoTasks().FindLive(movie.load.streamSerial)) stream->OnFail();
  return false;
}

void ApplyInitialVariables(Movie& movie) {
  Player& player = movie.player;
  ScriptObject& object = *movie.scriptObject;
  const SecurityScope scope = SecurityScope::FromObject(player, &object);
  if (const size_t mark = movie.url.text.find('?'); mark != std::string::npos) {
    UrlVariables::Decode(object, movie.url.text.substr(mark + 1),
                         {.version = movie.version, .keepCodepage = player.VariablesUseCodepage()});
  }
  if (const auto startup = movie.IsRootMovie() ? player.GetStartupVariables() : std::nullopt) {
    UrlVariables::Decode(
        object, *startup,
        {.version = player.CurrentContentVersion(), .keepCodepage = player.StartupVariablesUseCodepage()});
    player.ReleaseStartupVariables();
  }
}

void ReadMovieFile(Movie& movie, std::span<const uint8_t> bytes) {
  if (!movie.HoldsData()) ReadFileHeader(movie, bytes);
  if (!movie.HoldsData()) return;
  AppendFileBody(movie, bytes);
  if (!movie.load.attributesRead) {
    const std::optional<bool> wantsNetwork = ReadWantsNetwork(*movie.Buffer());
    if (!wantsNetwork) return;
    movie.load.attributesRead = true;
    if (!ChooseMovieSandbox(movie, *wantsNetwork)) return;
    ApplyInitialVariables(movie);
  }
  movie.ParseHeader();
}

// The wrapper of a streaming sound has no known length. Its buffer only reserves room for the longest.
void ExtendSoundWrapper(Movie& movie, std::span<const uint8_t> bytes) {
  if (!movie.HoldsData()) movie.AdoptBuffer(MovieBuffer::Create(MovieBuffer::kMaxCapacity));
  movie.load.failed = !movie.HoldsData() || !movie.Buffer()->Append(bytes);
  movie.ParseHeader();
}

// Text for an object becomes a string, which UTF-16 with its byte-order mark spells in the most bytes.
constexpr uint64_t kMaxTextBytes = 2 * (uint64_t{ScriptString::kMaxLength} + 1);

void CollectLoadedBytes(Movie& movie, std::span<const uint8_t> bytes) {
  LoadState& load = movie.load;
  ScriptObject* target = load.target->ObjectOrNull();
  if (load.role == LoadRole::VideoFile) {
    if (NetStream* stream = NetStream::Of(target))
      stream->OnProgressiveData(bytes, load.expectedTotal, movie.url.text);
    return;
  }
  const bool isText = target && load.role == LoadRole::Data;
  const uint64_t limit = isText ? kMaxTextBytes : MovieBuffer::kMaxCapacity;
  load.failed = !load.collected.Append(bytes, load.expectedTotal, limit);
  if (load.failed && isText && load.collected.size() + bytes.size() > limit) {
    movie.player.Warn(WarningLevel::Serious, Warning::StringTooLong, ScriptString::kMaxLength);
  }
  if (isText) {
    target->Set("_bytesLoaded", static_cast<double>(load.collected.size()),
                SlotFlags::DontEnum | SlotFlags::DontDelete);
  }
}

// False while its first frame is missing.
bool ShowFirstRootFrame(Movie& root) {
  const bool compressed = root.load.inflater != nullptr;
  if (!root.HeaderParsed() || (compressed && root.framesLoaded < 0)) return false;
  const ParseStatus status = root.SeekFrame(0, SeekMode::Replay);
  return compressed || status != ParseStatus::NeedData || root.IsFullyLoaded();
}

void StartRootMovie(Movie& root) {
  Player& player = root.player;
  if (!ShowFirstRootFrame(root)) return player.UpdateViewTransform();
  player.frame.rootMovieStarted = true;
  // A still picture can afford the best quality.
  if (root.frameCount == 1 && player.view.automaticQuality) player.view.quality = QualityLevel::High;
  player.UpdateCursorPoint();
  player.StartPlayback();
  player.UpdateViewTransform();
  player.RunActions();
}

void AnnounceFirstFrame(Movie& movie) {
  DisplayObject* clip = movie.displayObject;
  if (movie.flags.loadDispatched || movie.load.loadEventFired || !clip || movie.framesLoaded < 0) return;
  movie.load.loadEventFired = true;
  movie.clipActions.Dispatch(ClipEvent::Load);
  TextField* field = clip->Parent() ? clip->Parent()->EditText() : nullptr;
  InlineImage* image = field ? field->FindInlineImage(*clip) : nullptr;
  if (const auto size = movie.FrameSizeInPixels(); size && image) field->OnImageLoaded(*image, *size);
}

}  // namespace

void Movie::ReceiveMovieData(std::span<const uint8_t> bytes) {
  if (load.failed || loadError != ParseStatus::Ok) return;
  if (load.role == LoadRole::Movie && !load.mp3Stream) return ReadMovieFile(*this, bytes);
  scriptObject->SetDomain(player.security->ContextForUrl(url));
  if (load.mp3Stream) {
    ExtendSoundWrapper(*this, bytes);
  } else {
    CollectLoadedBytes(*this, bytes);
  }
}

void Movie::OnDataProcessed() {
  if (!HoldsData()) return;
  const MovieContextGuard guard(player, *this);
  ImportsReady();
  if (player.debugger->HoldsMovie(*this)) return;
  if (IsRootMovie() && !player.frame.rootMovieStarted) {
    StartRootMovie(*this);
  } else {
    AnnounceFirstFrame(*this);
  }
}

}  // namespace lirra
