// The LZW code of GIF images, read a row at a time. Once its table is full it goes on without adding to it.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "foundation/bytes/bit_reader.h"

namespace lirra {

class LzwDecoder {
 public:
  static constexpr int kMaxCodeBits = 12;

  // `literalBits` is from 1 to kMaxCodeBits - 1.
  LzwDecoder(std::span<const uint8_t> bytes, int literalBits, size_t rowLength);

  // Short at the end of the data and at an error.
  std::span<const uint8_t> ReadRow();
  bool Ok() const { return !corrupt_; }

 private:
  static constexpr int kTableSize = 1 << kMaxCodeBits;
  static constexpr int kNoCode = -1;

  // An earlier string and one more byte.
  struct Entry {
    uint16_t prefix;
    uint16_t length;
    uint8_t last;
    uint8_t first;
  };

  void Clear();
  bool ReadString();

  LsbBitReader bits_;
  const int literalBits_;
  const size_t rowLength_;
  int codeBits_ = 0;
  int nextCode_ = 0;
  int previous_ = kNoCode;
  bool ended_ = false;
  bool corrupt_ = false;
  std::array<Entry, kTableSize> table_;
  std::vector<uint8_t> output_;  // A row, and the end of the string that completed it.
  size_t produced_ = 0;
};

}  // namespace lirra
