#include "player/movie/movie_buffer.h"

namespace lirra {

std::shared_ptr<MovieBuffer> MovieBuffer::Create(int64_t capacity) {
  if (capacity < 0 || capacity > kMaxCapacity) return nullptr;
  auto storage = LazyBuffer::Create(capacity);
  if (!storage) return nullptr;
  return std::shared_ptr<MovieBuffer>(new MovieBuffer(std::move(*storage)));
}

std::shared_ptr<MovieBuffer> MovieBuffer::CopyOf(std::span<const uint8_t> bytes) {
  auto buffer = Create(static_cast<int64_t>(bytes.size()));
  if (buffer) buffer->Append(bytes);
  return buffer;
}

bool MovieBuffer::Append(std::span<const uint8_t> bytes) {
  const std::span<uint8_t> room = Room();
  const size_t count = std::min(bytes.size(), room.size());
  std::copy_n(bytes.data(), count, room.data());
  Commit(count);
  return count == bytes.size();
}

}  // namespace lirra
