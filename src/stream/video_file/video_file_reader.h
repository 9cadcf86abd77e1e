// Parses a video file on a thread of its own, a few messages ahead of playback, while the file may still be
// arriving. The thread sleeps whenever it lacks bytes or room, and whatever brings either wakes it. All of
// the operations are for the player thread.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>

#include "foundation/memory.h"
#include "platform/worker_thread.h"
#include "stream/rtmp/message_list.h"
#include "stream/video_file/byte_stream.h"
#include "stream/video_file/video_file_parser.h"

namespace lirra {

class VideoFileReader : public Pooled {
 public:
  struct Events {
    bool started = false;
    bool notFound = false;
    std::optional<uint32_t> seekInvalid;  // With the last time that can be sought.
    bool seekDone = false;
  };

  // Without a path it waits for a download. `version` is that of the content that plays the file.
  VideoFileReader(std::optional<std::string> localPath, int version);
  ~VideoFileReader();

  // ---- Of a download ----

  // False when the bytes cannot be kept. `total` is not positive while it is unknown. The first call decides
  // where the file goes.
  bool Store(std::span<const uint8_t> bytes, int64_t total, bool cacheInFile);
  // A file of which nothing has arrived counts as not found.
  void FinishLoad();
  int64_t BytesLoaded() const;
  // -1 until it is known.
  int64_t BytesTotal() const;

  // ---- Playback ----

  // Drops the messages that are waiting.
  void Seek(uint32_t timeMs);
  bool IsSeeking() const;
  Events TakeEvents();
  // Null when none is waiting. The room that it leaves is filled after the next ReadAhead.
  MediaMessagePtr PopMessage();
  void ReadAhead();
  bool HasMessages() const;
  // The last whole tag of a complete file has been read.
  bool HasReachedEnd() const;
  // Blocks until the thread has done all that it can.
  void AwaitIdle();

 private:
  using Lock = std::unique_lock<std::mutex>;

  void Wake();
  void Run(const std::optional<std::string>& localPath);
  void OpenLocalFile(const std::string& path);
  // These three unlock while they read, and are false when there is nothing more to do for now.
  bool RunRound(Lock& lock);
  bool ContinueSeek(Lock& lock);
  bool ReadNextTag(Lock& lock);
  bool HasRoom() const;

  const int version_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  bool stopping_ = false;
  bool woken_ = true;
  bool idle_ = false;

  std::unique_ptr<ByteStream> bytes_;  // Set once.
  int64_t bytesTotal_ = -1;
  bool loadComplete_ = false;

  MessageList messages_;
  std::optional<uint32_t> seekTarget_;
  uint32_t seekCount_ = 0;  // Tells the thread that what it has just read is no longer wanted.
  Events events_;
  bool reachedEnd_ = false;

  std::optional<VideoFileParser> parser_;  // The thread's own, from the header on.
  WorkerThread thread_;
};

}  // namespace lirra
