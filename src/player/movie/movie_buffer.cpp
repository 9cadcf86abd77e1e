#include "player/movie/movie_buffer.h"

#include <sys/mman.h>

#include <cstdlib>

namespace lirra {
namespace {

// Smaller buffers come from the C heap, where they cost no system call and the sanitizers guard their ends.
constexpr int64_t kMappedFrom = 1 << 20;

uint8_t* ReserveZeroed(int64_t capacity) {
  if (capacity < kMappedFrom) return static_cast<uint8_t*>(std::calloc(std::max<int64_t>(capacity, 1), 1));
  void* pages =
      mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  return pages == MAP_FAILED ? nullptr : static_cast<uint8_t*>(pages);
}

}  // namespace

std::shared_ptr<MovieBuffer> MovieBuffer::Create(int64_t capacity) {
  if (capacity < 0 || capacity > kMaxCapacity) return nullptr;
  uint8_t* data = ReserveZeroed(capacity);
  if (!data) return nullptr;
  return std::shared_ptr<MovieBuffer>(new MovieBuffer(data, static_cast<int32_t>(capacity)));
}

std::shared_ptr<MovieBuffer> MovieBuffer::CopyOf(std::span<const uint8_t> bytes) {
  auto buffer = Create(static_cast<int64_t>(bytes.size()));
  if (buffer) buffer->Append(bytes);
  return buffer;
}

MovieBuffer::~MovieBuffer() {
  if (capacity_ < kMappedFrom) {
    std::free(data_);
  } else {
    munmap(data_, capacity_);
  }
}

bool MovieBuffer::Append(std::span<const uint8_t> bytes) {
  const std::span<uint8_t> room = Room();
  const size_t count = std::min(bytes.size(), room.size());
  std::copy_n(bytes.data(), count, room.data());
  Commit(count);
  return count == bytes.size();
}

}  // namespace lirra
