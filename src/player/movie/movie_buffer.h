// The bytes of one movie file. Definitions, action blocks and function bodies are never copied out of the
// file: they keep a BufferRef into it. The buffer is therefore shared-owned and never moves, and a script
// may unload the very movie whose code is running. It only grows, and only the player thread appends; any
// thread may read the bytes below Size().
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <span>

#include "foundation/memory.h"
#include "foundation/memory/lazy_buffer.h"

namespace lirra {

class MovieBuffer : public Pooled {
 public:
  static constexpr int32_t kMaxCapacity = 1 << 30;

  // Pages are committed as they are filled, so a declared length costs nothing until its bytes arrive.
  // Null when the capacity is above kMaxCapacity or cannot be reserved.
  static std::shared_ptr<MovieBuffer> Create(int64_t capacity);
  static std::shared_ptr<MovieBuffer> CopyOf(std::span<const uint8_t> bytes);

  MovieBuffer(const MovieBuffer&) = delete;
  MovieBuffer& operator=(const MovieBuffer&) = delete;

  const uint8_t* Data() const { return storage_.data(); }
  // The number of bytes that have arrived.
  int32_t Size() const { return size_.load(std::memory_order_acquire); }
  int32_t Capacity() const { return static_cast<int32_t>(storage_.size()); }
  bool IsFull() const { return Size() == Capacity(); }
  std::span<const uint8_t> Bytes() const { return storage_.Span().first(Size()); }
  // The debugger patches action bytes in place.
  std::span<uint8_t> MutableBytes() { return storage_.Span().first(Size()); }

  // Copies as much as fits; false when that was not all.
  bool Append(std::span<const uint8_t> bytes);
  // For producers that write in place: fill the front of Room(), then Commit() the count.
  std::span<uint8_t> Room() { return storage_.Span().subspan(Size()); }
  void Commit(size_t count) { size_.store(Size() + static_cast<int32_t>(count), std::memory_order_release); }

 private:
  explicit MovieBuffer(LazyBuffer storage) : storage_(std::move(storage)) {}

  LazyBuffer storage_;
  std::atomic<int32_t> size_ = 0;
};

// A stretch of a movie file that keeps the file alive: a tag body, a sprite's tags, a block of actions.
// Both bounds are file offsets, which is also how the debugger and the function cache name code.
struct BufferRef {
  std::shared_ptr<MovieBuffer> buffer;
  int32_t offset = 0;
  int32_t end = 0;

  explicit operator bool() const { return buffer != nullptr; }
  bool operator==(const BufferRef&) const = default;

  // The bytes from `offset` to `end` that have arrived.
  std::span<const uint8_t> Bytes() const {
    if (!buffer) return {};
    const int32_t last = std::min(end, buffer->Size());
    if (offset < 0 || offset >= last) return {};
    return {buffer->Data() + offset, static_cast<size_t>(last - offset)};
  }
  // The same stretch from a later file offset on.
  BufferRef From(int32_t position) const { return {buffer, position, end}; }
};

}  // namespace lirra
