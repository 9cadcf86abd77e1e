#include "bitmap/codecs/lzw_decoder.h"

#include <algorithm>
#include <cstring>

namespace lirra {

LzwDecoder::LzwDecoder(std::span<const uint8_t> bytes, int literalBits, size_t rowLength, size_t rows)
    : bits_(bytes),
      literalBits_(literalBits),
      clearCode_(1 << literalBits),
      rowLength_(rowLength),
      rows_(rows),
      output_(rowLength * rows + kTableSize + kCopyStep) {
  Clear();
}

void LzwDecoder::Clear() {
  codeBits_ = literalBits_ + 1;
  nextCode_ = clearCode_ + 2;
  previous_ = kNoCode;
}

// The source lies wholly before the place it goes to, so a word read past its end is never one being written.
inline void LzwDecoder::CopyString(size_t start, size_t length) {
  uint8_t* const out = &output_[produced_];
  const uint8_t* const from = &output_[start];
  for (size_t i = 0; i < length; i += kCopyStep) std::memcpy(out + i, from + i, kCopyStep);
  produced_ += length;
}

// False when there are no more.
inline bool LzwDecoder::ReadString() {
  auto code = static_cast<int>(bits_.ReadUBits(codeBits_));
  if (!bits_.Ok() || code == clearCode_ + 1) return false;
  if (code == clearCode_) {
    Clear();
    return true;
  }

  // Any code that is not in the table yet stands for the entry being added, whose last byte is then its
  // first.
  const bool adding = previous_ != kNoCode && nextCode_ < kTableSize;
  if (adding) code = std::min(code, nextCode_);
  if (!adding && code >= nextCode_) {
    corrupt_ = true;
    return false;
  }

  const Entry written{static_cast<uint32_t>(produced_), 0};
  if (code < clearCode_) {
    output_[produced_++] = static_cast<uint8_t>(code);
  } else if (adding && code == nextCode_) {
    CopyString(previousString_.start, previousString_.length);
    output_[produced_++] = output_[previousString_.start];
  } else {
    CopyString(table_[code].start, table_[code].length);
  }
  // The earlier string is followed in the output by the first byte of this one.
  if (adding) {
    table_[nextCode_] = {previousString_.start, previousString_.length + 1};
    if (++nextCode_ >= 1 << codeBits_ && codeBits_ < kMaxCodeBits) ++codeBits_;
  }
  previous_ = code;
  previousString_ = {written.start, static_cast<uint32_t>(produced_ - written.start)};
  return true;
}

std::span<const uint8_t> LzwDecoder::ReadRow() {
  if (rowsRead_ == rows_) return {};
  const size_t start = rowsRead_++ * rowLength_;
  while (produced_ < start + rowLength_ && !ended_) ended_ = !ReadString();
  return std::span(output_).subspan(start,
                                    std::min(produced_, start + rowLength_) - std::min(produced_, start));
}

}  // namespace lirra
