#include "stream/media/file_playback.h"

#include <memory>
#include <utility>

#include "foundation/tasks/io_task_registry.h"
#include "net/loads/load_stream.h"
#include "net/security/security.h"
#include "platform/clock.h"
#include "player/loading/load_request.h"
#include "player/player.h"
#include "player/settings/platform_settings.h"
#include "script/objects/script_object.h"
#include "stream/media/playback_buffer.h"

namespace lirra {
namespace {

constexpr int kFileMessagesPerFrame = 32;

std::unique_ptr<LoadRequest> VideoRequestFor(ScriptObject& stream, const Url& url, bool cacheInFile) {
  auto request = std::make_unique<LoadRequest>();
  request->url = url.text;
  request->kind = {.videoFile = true, .noCacheWrite = !cacheInFile};
  request->targetObject = &stream;
  request->requester = stream.EffectiveDomain();
  return request;
}

// A local file bypasses the load queue, but not its rules. One that is forbidden looks like one that is
// missing.
std::optional<std::string> PermittedLocalPath(ScriptObject& stream, const Url& url) {
  if (!url.IsLocalFile()) return std::nullopt;
  Player& player = stream.GetPlayer();
  const std::unique_ptr<LoadRequest> request = VideoRequestFor(stream, url, true);
  const bool permitted = request->requester && !player.IsBlockedLocalUrl(url.text) &&
                         Security::CheckLoadUrl(url.text, *request->requester, request.get());
  return permitted ? url.SystemFileName(player.CurrentContentVersion()) : std::string();
}

}  // namespace

FilePlayback::FilePlayback(ScriptObject& stream, const Url& url, bool cacheInFile)
    : stream_(&stream),
      cacheInFile_(cacheInFile),
      reader_(PermittedLocalPath(stream, url), stream.GetPlayer().CurrentContentVersion()) {
  if (url.HasLocation() && !url.IsLocalFile())
    stream.GetPlayer().QueueLoadRequest(VideoRequestFor(stream, url, cacheInFile));
}

// A load keeps its target alive, so there is none once the object has gone.
FilePlayback::~FilePlayback() {
  ScriptObject* stream = stream_.Get();
  if (!stream) return;
  Player& player = stream->GetPlayer();
  player.loadQueue.CancelFor(*stream);
  player.settings.IoTasks().FailWhere([stream](const IoTask& task) {
    const auto* load = dynamic_cast<const LoadStream*>(&task);
    return load && load->flags.videoFile && load->TargetValue().ObjectOrNull() == stream;
  });
}

void FilePlayback::Seek(uint32_t timeMs) {
  reader_.Seek(timeMs);
  progress_ = Progress::Reading;
}

VideoFileReader::Events FilePlayback::TakeEvents() {
  // Virtual time must not run away from a thread that works in real time.
  if (Clock::IsVirtual()) reader_.AwaitIdle();
  return reader_.TakeEvents();
}

bool FilePlayback::Feed(PlaybackBuffer& buffer) {
  if (progress_ == Progress::Stopped || reader_.IsSeeking()) return false;
  for (int moved = 0; moved < kFileMessagesPerFrame && buffer.WantsMore(); ++moved) {
    MediaMessagePtr message = reader_.PopMessage();
    if (!message) break;
    if (message->IsMedia()) buffer.Push(std::move(message));
  }
  if (!reader_.HasReachedEnd()) {
    reader_.ReadAhead();
    return false;
  }
  if (!reader_.HasMessages() && buffer.QueuedTime() == 0) {
    progress_ = Progress::Stopped;
    return true;
  }
  buffer.EndOfData(std::exchange(progress_, Progress::Draining) == Progress::Reading);
  return false;
}

}  // namespace lirra
