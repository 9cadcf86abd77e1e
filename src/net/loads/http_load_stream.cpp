#include "net/loads/http_load_stream.h"

#include <vector>

#include "foundation/tasks/io_task_registry.h"
#include "platform/platform_file.h"
#include "player/player.h"
#include "player/settings/platform_settings.h"

namespace lirra {

HttpLoadStream& HttpLoadStream::Create(Player& player) {
  player.settings.IoTasks().PurgeFinished();
  return *new HttpLoadStream(player);
}

bool HttpLoadStream::Start() {
  if (url.text.empty()) {
    Release();
    return false;
  }
  if (url.kind != UrlKind::File) return StartWorker();

  // The consumer's scripts may start other loads, and with them a purge of the finished streams.
  SetFinished(false);
  const bool delivered = ReadLocalFile();
  SetFinished(true);
  return delivered;
}

bool HttpLoadStream::ReadLocalFile() {
  const std::string name = url.SystemFileName(Owner()->CurrentContentVersion());
  if (!CheckUrl(url.text.find(':') == url.text.npos ? "file://" + url.text : url.text)) return false;

  // A device or a pipe could keep the player waiting, or feeding, for ever.
  auto file = PlatformFile::IsRegularFile(name) ? PlatformFile::Open(name, FileMode::Read) : std::nullopt;
  if (!file || !Open()) {
    OnFail();
    return false;
  }

  const int64_t size = file->Size();
  SetTotalSize(size);
  std::vector<uint8_t> piece(kPieceSize);
  for (size_t count = kPieceSize; count > 0 && !IsDetached();) {
    count = file->Read(piece);
    if (count == 0 && file->Tell() < size) {
      OnFail();
      return false;
    }
    OnData(std::span(piece).first(count));
  }
  OnComplete();
  return true;
}

}  // namespace lirra
