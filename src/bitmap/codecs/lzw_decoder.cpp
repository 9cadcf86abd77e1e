#include "bitmap/codecs/lzw_decoder.h"

#include <algorithm>

namespace lirra {

LzwDecoder::LzwDecoder(std::span<const uint8_t> bytes, int literalBits, size_t rowLength)
    : bits_(bytes), literalBits_(literalBits), rowLength_(rowLength), output_(rowLength + kTableSize) {
  for (int code = 0; code < 1 << literalBits; ++code) {
    table_[code] = {0, 1, static_cast<uint8_t>(code), static_cast<uint8_t>(code)};
  }
  Clear();
}

void LzwDecoder::Clear() {
  codeBits_ = literalBits_ + 1;
  nextCode_ = (1 << literalBits_) + 2;
  previous_ = kNoCode;
}

// False when there are no more.
inline bool LzwDecoder::ReadString() {
  const int clearCode = 1 << literalBits_;
  auto code = static_cast<int>(bits_.ReadUBits(codeBits_));
  if (!bits_.Ok() || code == clearCode + 1) return false;
  if (code == clearCode) {
    Clear();
    return true;
  }

  if (previous_ != kNoCode && nextCode_ < kTableSize) {
    // Any code that is not in the table yet stands for this very entry, whose last byte is then its first.
    code = std::min(code, nextCode_);
    const Entry prefix = table_[previous_];
    table_[nextCode_] = {static_cast<uint16_t>(previous_), static_cast<uint16_t>(prefix.length + 1),
                         code == nextCode_ ? prefix.first : table_[code].first, prefix.first};
    if (++nextCode_ >= 1 << codeBits_ && codeBits_ < kMaxCodeBits) ++codeBits_;
  }
  if (code >= nextCode_) {
    corrupt_ = true;
    return false;
  }

  previous_ = code;
  uint8_t* const start = &output_[produced_];
  Entry entry = table_[code];
  produced_ += entry.length;
  for (uint8_t* out = start + entry.length - 1; out != start; entry = table_[entry.prefix])
    *out-- = entry.last;
  *start = entry.last;
  return true;
}

std::span<const uint8_t> LzwDecoder::ReadRow() {
  const size_t delivered = std::min(produced_, rowLength_);
  if (delivered > 0) std::copy(output_.data() + delivered, output_.data() + produced_, output_.data());
  produced_ -= delivered;
  while (produced_ < rowLength_ && !ended_) ended_ = !ReadString();
  return std::span(output_).first(std::min(produced_, rowLength_));
}

}  // namespace lirra
