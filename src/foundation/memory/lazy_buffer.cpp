#include "foundation/memory/lazy_buffer.h"

#include <sys/mman.h>

namespace lirra {

std::optional<LazyBuffer> LazyBuffer::Create(uint64_t size) {
  if (size > kMaxSize) return std::nullopt;
  LazyBuffer buffer;
  if (size == 0) return buffer;
  void* start = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (start == MAP_FAILED) return std::nullopt;
  buffer.bytes_ = {static_cast<uint8_t*>(start), size};
  return buffer;
}

LazyBuffer::~LazyBuffer() {
  if (!empty()) munmap(data(), size());
}

}  // namespace lirra
