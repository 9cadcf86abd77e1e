// A local video file, or the temporary file of a download.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string_view>

#include "platform/platform_file.h"
#include "stream/video_file/byte_stream.h"

namespace lirra {

class FileByteStream final : public ByteStream {
 public:
  // Both give null on failure. An existing file takes no further bytes; a temporary one ends with its stream.
  static std::unique_ptr<FileByteStream> OpenExisting(std::string_view path);
  static std::unique_ptr<FileByteStream> CreateTemporary();
  explicit FileByteStream(PlatformFile file);

  int64_t Size() const override { return size_; }
  bool ReadAt(int64_t position, std::span<uint8_t> buffer) override;
  bool Append(std::span<const uint8_t> bytes) override;

 private:
  std::mutex mutex_;
  PlatformFile file_;
  std::atomic<int64_t> size_;
};

}  // namespace lirra
