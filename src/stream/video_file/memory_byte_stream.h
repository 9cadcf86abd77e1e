// Holds a download that must not, or cannot, be written to the disk.
#pragma once

#include <memory>
#include <mutex>

#include "foundation/memory/buffer.h"
#include "stream/video_file/byte_stream.h"

namespace lirra {

class MemoryByteStream final : public ByteStream {
 public:
  // Null when there is no memory to begin with.
  static std::unique_ptr<MemoryByteStream> Create();

  int64_t Size() const override;
  bool ReadAt(int64_t position, std::span<uint8_t> buffer) override;
  bool Append(std::span<const uint8_t> bytes) override;

 private:
  mutable std::mutex mutex_;
  ByteBuffer bytes_;
};

}  // namespace lirra
