// The payload of one outgoing message. Integers are little-endian, and texts end with a zero.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "foundation/bytes/byte_reader.h"
#include "foundation/text/c_str.h"

namespace lirra {

class DebugBuffer {
 public:
  DebugBuffer& U8(uint8_t value) { return Put(value); }
  DebugBuffer& U16(uint16_t value) { return Put(value); }
  DebugBuffer& U32(uint32_t value) { return Put(value); }
  DebugBuffer& Double(double value) { return Put(value); }
  // A zero within the text ends it, or the debugger would take the rest for the next fields.
  DebugBuffer& Text(std::string_view text) { return Bytes(AsBytes(CStr::UpToTerminator(text))).U8(0); }
  DebugBuffer& Bytes(std::span<const uint8_t> bytes) {
    data_.append(AsText(bytes));
    return *this;
  }
  // With their count in front.
  template <typename Range>
  DebugBuffer& CountedU32s(const Range& values) {
    U32(values.size());
    for (const uint32_t value : values) U32(value);
    return *this;
  }

  std::span<const uint8_t> Span() const { return AsBytes(data_); }

 private:
  template <typename T>
  DebugBuffer& Put(T value) {
    return Bytes({reinterpret_cast<const uint8_t*>(&value), sizeof value});
  }

  std::string data_;
};

}  // namespace lirra
