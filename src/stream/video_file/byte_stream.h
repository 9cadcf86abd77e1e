// Where the bytes of a video file are kept. One thread may append while another reads; neither has a position
// that the other could disturb, and the size only ever counts bytes that can be read.
#pragma once

#include <cstdint>
#include <span>

#include "foundation/memory.h"

namespace lirra {

class ByteStream : public Pooled {
 public:
  virtual ~ByteStream() = default;

  virtual int64_t Size() const = 0;
  // Both are false unless all of the bytes were transferred.
  [[nodiscard]] virtual bool ReadAt(int64_t position, std::span<uint8_t> buffer) = 0;
  [[nodiscard]] virtual bool Append(std::span<const uint8_t> bytes) = 0;
};

}  // namespace lirra
