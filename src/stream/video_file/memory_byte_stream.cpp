#include "stream/video_file/memory_byte_stream.h"

#include <algorithm>

namespace lirra {
namespace {

constexpr size_t kFirstMemoryCapacity = 8192;
// A server can send without end.
constexpr size_t kMaxMemorySize = size_t{1} << 30;

}  // namespace

std::unique_ptr<MemoryByteStream> MemoryByteStream::Create() {
  auto stream = std::make_unique<MemoryByteStream>();
  if (!stream->bytes_.Reserve(kFirstMemoryCapacity)) return nullptr;
  return stream;
}

int64_t MemoryByteStream::Size() const {
  const std::lock_guard lock(mutex_);
  return static_cast<int64_t>(bytes_.size());
}

bool MemoryByteStream::ReadAt(int64_t position, std::span<uint8_t> buffer) {
  const std::lock_guard lock(mutex_);
  if (position + buffer.size() > bytes_.size()) return false;
  std::copy_n(bytes_.Span().begin() + position, buffer.size(), buffer.begin());
  return true;
}

bool MemoryByteStream::Append(std::span<const uint8_t> bytes) {
  const std::lock_guard lock(mutex_);
  return bytes_.size() + bytes.size() <= kMaxMemorySize && bytes_.Append(bytes);
}

}  // namespace lirra
