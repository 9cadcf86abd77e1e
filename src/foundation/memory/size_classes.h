// The cell sizes into which a 4 KB block is carved: every multiple of 8 up to 128, and above that the largest
// multiple of 16 of which a given number fit into the block. A request takes the smallest that holds it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace lirra {

inline constexpr size_t kBlockSize = 4096;

// Whether an allocation may fail, or has to be served from the reserve when memory has run out.
enum class Need { Optional, Vital };

inline size_t OffsetInBlock(const void* address) { return reinterpret_cast<uintptr_t>(address) % kBlockSize; }

template <typename Header>
Header* BlockHeaderOf(const void* address) {
  return reinterpret_cast<Header*>(reinterpret_cast<uintptr_t>(address) & ~uintptr_t{kBlockSize - 1});
}

// `kPayload` is the number of bytes of a block that are left for cells.
template <size_t kPayload>
class SizeClasses {
  static constexpr size_t kStep = 8;
  static constexpr size_t kFineLimit = 128;
  static constexpr size_t kCoarseStep = 16;

  static constexpr size_t CellSizeFor(size_t request) {
    if (request <= kFineLimit) return request;
    const size_t rounded = (request + kCoarseStep - 1) / kCoarseStep * kCoarseStep;
    return kPayload / (kPayload / rounded) / kCoarseStep * kCoarseStep;
  }

 public:
  static constexpr size_t kMaxSize = kPayload / 2 / kCoarseStep * kCoarseStep;

  constexpr SizeClasses() {
    for (size_t request = kStep; request <= kMaxSize; request += kStep) {
      if (count_ == 0 || request > sizes_[count_ - 1]) {
        sizes_[count_++] = static_cast<uint16_t>(CellSizeFor(request));
      }
      indexes_[request / kStep] = static_cast<uint8_t>(count_ - 1);
    }
  }

  constexpr size_t Count() const { return count_; }
  constexpr size_t IndexFor(size_t request) const { return indexes_[(request + kStep - 1) / kStep]; }
  constexpr size_t CellSize(size_t index) const { return sizes_[index]; }

 private:
  size_t count_ = 0;
  std::array<uint16_t, kFineLimit / kStep + kPayload / kFineLimit> sizes_{};
  std::array<uint8_t, kMaxSize / kStep + 1> indexes_{};
};

}  // namespace lirra
