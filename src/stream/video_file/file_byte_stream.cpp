#include "stream/video_file/file_byte_stream.h"

#include <utility>

namespace lirra {

std::unique_ptr<FileByteStream> FileByteStream::OpenExisting(std::string_view path) {
  // A pipe or a device could keep the reader, and whoever waits for its end, for ever.
  if (!PlatformFile::IsRegularFile(path)) return nullptr;
  std::optional<PlatformFile> file = PlatformFile::Open(path, FileMode::Read);
  return file ? std::make_unique<FileByteStream>(std::move(*file)) : nullptr;
}

std::unique_ptr<FileByteStream> FileByteStream::CreateTemporary() {
  const std::optional<std::string> path = PlatformFile::TempName();
  if (!path) return nullptr;
  std::optional<PlatformFile> file = PlatformFile::Open(*path, FileMode::Temporary);
  if (file) return std::make_unique<FileByteStream>(std::move(*file));
  PlatformFile::Delete(*path);
  return nullptr;
}

FileByteStream::FileByteStream(PlatformFile file) : file_(std::move(file)), size_(file_.Size()) {}

bool FileByteStream::ReadAt(int64_t position, std::span<uint8_t> buffer) {
  const std::lock_guard lock(mutex_);
  return file_.Seek(position, SeekOrigin::Start) && file_.Read(buffer) == buffer.size();
}

bool FileByteStream::Append(std::span<const uint8_t> bytes) {
  const std::lock_guard lock(mutex_);
  if (!file_.Seek(size_, SeekOrigin::Start) || file_.Write(bytes) != bytes.size()) return false;
  size_ += std::ssize(bytes);
  return true;
}

}  // namespace lirra
