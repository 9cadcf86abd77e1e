#include "stream/video_file/video_file_reader.h"

#include <utility>

#include "stream/video_file/file_byte_stream.h"
#include "stream/video_file/memory_byte_stream.h"

namespace lirra {
namespace {

constexpr size_t kMessagesAhead = 31;

template <typename Work>
auto WhileUnlocked(std::unique_lock<std::mutex>& lock, Work work) {
  lock.unlock();
  auto result = work();
  lock.lock();
  return result;
}

}  // namespace

VideoFileReader::VideoFileReader(std::optional<std::string> localPath, int version) : version_(version) {
  if (!thread_.Start([this, path = std::move(localPath)] { Run(path); })) events_.notFound = idle_ = true;
}

VideoFileReader::~VideoFileReader() {
  {
    const Lock lock(mutex_);
    stopping_ = true;
    changed_.notify_all();
  }
  thread_.StopAndJoin();
}

// ---- The player thread ----

bool VideoFileReader::Store(std::span<const uint8_t> bytes, int64_t total, bool cacheInFile) {
  const Lock lock(mutex_);
  if (total > 0) bytesTotal_ = total;
  if (!bytes_ && cacheInFile) bytes_ = FileByteStream::CreateTemporary();
  if (!bytes_) bytes_ = MemoryByteStream::Create();
  if (!bytes_ || !bytes_->Append(bytes)) return false;
  Wake();
  return true;
}

void VideoFileReader::FinishLoad() {
  const Lock lock(mutex_);
  events_.notFound = !bytes_;
  if (!bytes_) return;
  loadComplete_ = true;
  bytesTotal_ = bytes_->Size();
  Wake();
}

int64_t VideoFileReader::BytesLoaded() const {
  const Lock lock(mutex_);
  return bytes_ ? bytes_->Size() : 0;
}

int64_t VideoFileReader::BytesTotal() const {
  const Lock lock(mutex_);
  return bytesTotal_;
}

void VideoFileReader::Seek(uint32_t timeMs) {
  const Lock lock(mutex_);
  messages_.Clear();
  seekTarget_ = timeMs;
  ++seekCount_;
  reachedEnd_ = false;
  Wake();
}

bool VideoFileReader::IsSeeking() const {
  const Lock lock(mutex_);
  return seekTarget_.has_value();
}

VideoFileReader::Events VideoFileReader::TakeEvents() {
  const Lock lock(mutex_);
  return std::exchange(events_, {});
}

MediaMessagePtr VideoFileReader::PopMessage() {
  const Lock lock(mutex_);
  return messages_.Pop();
}

void VideoFileReader::ReadAhead() {
  const Lock lock(mutex_);
  if (!reachedEnd_ && HasRoom()) Wake();
}

bool VideoFileReader::HasMessages() const {
  const Lock lock(mutex_);
  return !messages_.empty();
}

bool VideoFileReader::HasReachedEnd() const {
  const Lock lock(mutex_);
  return reachedEnd_;
}

void VideoFileReader::AwaitIdle() {
  Lock lock(mutex_);
  changed_.wait(lock, [this] { return idle_; });
}

void VideoFileReader::Wake() {
  woken_ = true;
  idle_ = !thread_.IsRunning();
  changed_.notify_all();
}

bool VideoFileReader::HasRoom() const { return messages_.size() < kMessagesAhead && !messages_.IsOverfull(); }

// ---- The reader's thread ----

void VideoFileReader::Run(const std::optional<std::string>& localPath) {
  if (localPath) OpenLocalFile(*localPath);
  Lock lock(mutex_);
  while (!stopping_) {
    woken_ = false;
    if (RunRound(lock) || woken_) continue;
    idle_ = true;
    changed_.notify_all();
    changed_.wait(lock, [this] { return woken_ || stopping_; });
  }
}

void VideoFileReader::OpenLocalFile(const std::string& path) {
  std::unique_ptr<ByteStream> file = FileByteStream::OpenExisting(path);
  const Lock lock(mutex_);
  events_.notFound = !file;
  if (!file) return;
  bytesTotal_ = file->Size();
  loadComplete_ = true;
  bytes_ = std::move(file);
}

bool VideoFileReader::RunRound(Lock& lock) {
  if (!bytes_) return false;
  if (parser_) return seekTarget_ ? ContinueSeek(lock) : HasRoom() && ReadNextTag(lock);
  parser_.emplace(*bytes_, version_);
  events_.started = WhileUnlocked(lock, [this] { return parser_->ReadHeader(); });
  if (!events_.started) parser_.reset();
  return events_.started;
}

bool VideoFileReader::ContinueSeek(Lock& lock) {
  using Result = VideoFileParser::SeekResult;
  const uint32_t seekCount = seekCount_, target = *seekTarget_;
  const bool wasComplete = loadComplete_;
  const Result result = WhileUnlocked(lock, [&] { return parser_->Seek(target); });
  if (seekCount != seekCount_ || result == Result::Scanning) return true;

  // Older content is never told how a seek went, and one past the end waits for the next.
  const bool reports = version_ >= 8;
  if (result == Result::Done) {
    events_.seekDone = reports;
  } else if (wasComplete && reports) {
    events_.seekInvalid = parser_->LastSeekableTime();
  } else {
    return false;
  }
  seekTarget_.reset();
  return true;
}

bool VideoFileReader::ReadNextTag(Lock& lock) {
  const uint32_t seekCount = seekCount_;
  const bool wasComplete = loadComplete_;
  MediaMessagePtr message = WhileUnlocked(lock, [this] { return parser_->ReadTag(); });
  if (seekCount != seekCount_) return true;
  if (!message) {
    reachedEnd_ = wasComplete;
    return false;
  }
  messages_.Push(std::move(message));
  return true;
}

}  // namespace lirra
