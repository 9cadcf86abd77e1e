// One playing of a stand-alone video file: gets its bytes from the disk or through the load queue, and keeps
// the stream's buffer supplied from them. It is for the player thread, and runs no script.
#pragma once

#include <cstdint>
#include <span>

#include "foundation/gc/gc_weak_link.h"
#include "foundation/memory.h"
#include "net/url/url.h"
#include "stream/video_file/video_file_reader.h"

namespace lirra {

class PlaybackBuffer;
class ScriptObject;

class FilePlayback : public Pooled {
 public:
  // `stream` is the script's object, whose rights apply and to which a download is delivered.
  FilePlayback(ScriptObject& stream, const Url& url, bool cacheInFile);
  // Cancels the download.
  ~FilePlayback();

  VideoFileReader& Reader() { return reader_; }
  bool Store(std::span<const uint8_t> bytes, int64_t total) {
    return reader_.Store(bytes, total, cacheInFile_);
  }

  void Seek(uint32_t timeMs);
  VideoFileReader::Events TakeEvents();
  // True, once, when the last message has been played.
  bool Feed(PlaybackBuffer& buffer);

 private:
  enum class Progress { Reading, Draining, Stopped };

  WeakPtr<ScriptObject> stream_;
  const bool cacheInFile_;
  Progress progress_ = Progress::Reading;
  VideoFileReader reader_;
};

}  // namespace lirra
