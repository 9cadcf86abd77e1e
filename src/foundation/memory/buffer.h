// An owned, growable array of plain data whose size comes from input. Unlike std::vector it reports a lack
// of memory: every operation that grows it returns false and leaves it as it was.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <type_traits>
#include <utility>

#include "foundation/memory.h"

namespace lirra {

template <typename T>
class Buffer {
  static_assert(std::is_trivially_copyable_v<T>);

 public:
  static constexpr uint64_t kMaxSize = (uint64_t{1} << 31) / sizeof(T);

  Buffer() = default;
  Buffer(Buffer&& other) noexcept { swap(other); }
  Buffer& operator=(Buffer&& other) noexcept {
    Buffer(std::move(other)).swap(*this);
    return *this;
  }
  ~Buffer() { Memory::Free(data_); }

  // These two replace the contents with `count` new elements.
  [[nodiscard]] bool AllocateZeroed(uint64_t count) { return Replace(count, Memory::NewZeroed); }
  [[nodiscard]] bool AllocateUninitialized(uint64_t count) { return Replace(count, Memory::New); }

  [[nodiscard]] bool Assign(std::span<const T> items) {
    Buffer copy;
    if (!copy.Append(items)) return false;
    swap(copy);
    return true;
  }

  // Makes room for `count` elements, at least doubling so that repeated growth stays linear.
  [[nodiscard]] bool Reserve(uint64_t count) {
    if (count <= capacity_) return true;
    Buffer grown;
    if (!GrowInto(grown, count)) return false;
    swap(grown);
    return true;
  }

  // Keeps the contents; added elements are zero.
  [[nodiscard]] bool Resize(uint64_t count) {
    if (!Reserve(count)) return false;
    if (count > size_) std::memset(static_cast<void*>(data_ + size_), 0, (count - size_) * sizeof(T));
    size_ = count;
    return true;
  }

  [[nodiscard]] bool Push(T item) {
    if (size_ == capacity_ && !Reserve(size_ + 1)) return false;
    data_[size_++] = item;
    return true;
  }

  // `items` may lie inside this buffer.
  [[nodiscard]] bool Append(std::span<const T> items) {
    Buffer previous;
    if (size_ + items.size() > capacity_) {
      if (!GrowInto(previous, size_ + items.size())) return false;
      swap(previous);
    }
    std::copy(items.begin(), items.end(), data_ + size_);
    size_ += items.size();
    return true;
  }

  T Pop() { return data_[--size_]; }
  void Truncate(size_t count) { size_ = std::min(size_, count); }
  // Drops up to `count` elements from the front.
  void Consume(size_t count) {
    if (count == 0) return;
    count = std::min(size_, count);
    std::copy(begin() + count, end(), begin());
    size_ -= count;
  }
  // Clear keeps the storage; Reset frees it.
  void Clear() { size_ = 0; }
  void Reset() { *this = Buffer(); }

  std::span<T> Span() { return {data_, size_}; }
  std::span<const T> Span() const { return {data_, size_}; }
  T& operator[](size_t index) { return data_[index]; }
  const T& operator[](size_t index) const { return data_[index]; }

  T* data() { return data_; }
  const T* data() const { return data_; }
  size_t size() const { return size_; }
  size_t capacity() const { return capacity_; }
  bool empty() const { return size_ == 0; }
  T* begin() { return data_; }
  T* end() { return data_ + size_; }
  const T* begin() const { return data_; }
  const T* end() const { return data_ + size_; }

  void swap(Buffer& other) noexcept {
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
    std::swap(capacity_, other.capacity_);
  }

 private:
  bool Replace(uint64_t count, void* (*allocate)(size_t)) {
    void* storage = count <= kMaxSize ? allocate(count * sizeof(T)) : nullptr;
    if (!storage) return false;
    Memory::Free(std::exchange(data_, static_cast<T*>(storage)));
    size_ = capacity_ = count;
    return true;
  }

  bool GrowInto(Buffer& grown, uint64_t count) const {
    if (!grown.AllocateUninitialized(std::max(count, std::min<uint64_t>(2 * capacity_, kMaxSize))))
      return false;
    std::copy(begin(), end(), grown.data_);
    grown.size_ = size_;
    return true;
  }

  T* data_ = nullptr;
  size_t size_ = 0;
  size_t capacity_ = 0;
};

using ByteBuffer = Buffer<uint8_t>;

}  // namespace lirra
