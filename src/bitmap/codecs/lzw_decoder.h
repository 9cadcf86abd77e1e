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

  // `literalBits` is from 1 to kMaxCodeBits - 1. The whole image is kept, as the table points into it.
  LzwDecoder(std::span<const uint8_t> bytes, int literalBits, size_t rowLength, size_t rows);

  // Short at the end of the data and at an error.
  std::span<const uint8_t> ReadRow();
  bool Ok() const { return !corrupt_; }

 private:
  static constexpr int kTableSize = 1 << kMaxCodeBits;
  static constexpr int kNoCode = -1;
  // Strings are copied a word at a time, and the last word may run past their end.
  static constexpr size_t kCopyStep = 8;

  // An earlier string and one more byte: the place where it was first written out.
  struct Entry {
    uint32_t start;
    uint32_t length;
  };

  void Clear();
  bool ReadString();
  void CopyString(size_t start, size_t length);

  LsbBitReader bits_;
  const int literalBits_;
  const int clearCode_;
  const size_t rowLength_;
  const size_t rows_;
  int codeBits_ = 0;
  int nextCode_ = 0;
  int previous_ = kNoCode;
  Entry previousString_{};
  bool ended_ = false;
  bool corrupt_ = false;
  std::array<Entry, kTableSize> table_;
  std::vector<uint8_t> output_;  // The rows, then room for the end of the string that completed the last.
  size_t produced_ = 0;
  size_t rowsRead_ = 0;
};

}  // namespace lirra
