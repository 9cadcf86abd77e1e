// The body of a load that is no movie: text, a policy file, debug symbols. It lives in lazily committed
// memory, so that the size that the peer announces can be taken at its word: room for all of it is set
// aside at once, costs only what arrives, and is never copied unless the peer sends more than it said.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "foundation/memory/lazy_buffer.h"

namespace lirra {

class CollectedBytes {
 public:
  // False, with nothing appended, when the body would pass `limit` or there is no address space for it.
  // `expectedTotal` is the size announced for the whole body, or 0 or less when none was.
  [[nodiscard]] bool Append(std::span<const uint8_t> bytes, int64_t expectedTotal, uint64_t limit);
  // Gives the memory back.
  void Reset() { *this = CollectedBytes(); }

  const uint8_t* data() const { return storage_.data(); }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  std::span<const uint8_t> Span() const { return storage_.Span().first(size_); }
  std::string_view Text() const { return {reinterpret_cast<const char*>(data()), size_}; }

 private:
  LazyBuffer storage_;
  size_t size_ = 0;
};

}  // namespace lirra
