// The constants of the wire that both halves of the chunk layer need.
#pragma once

#include <cstddef>
#include <cstdint>

namespace lirra::Rtmp {

inline constexpr uint8_t kVersion = 3;
inline constexpr size_t kHandshakeBlockSize = 1536;
inline constexpr uint32_t kFirstChunkSize = 128;
inline constexpr uint32_t kFirstWindow = 250000;

// The top two bits of a chunk's first byte. Each form leaves out more of what the last header said.
enum class HeaderForm : uint8_t { Full, SameStream, DeltaOnly, Repeat };
inline constexpr int kHeaderFormShift = 6;

// The low six bits hold the id of the chunk stream, or say that one or two further bytes do.
inline constexpr uint8_t kOneByteId = 0;
inline constexpr uint8_t kTwoByteId = 1;
inline constexpr uint32_t kControlChunkStream = 2;
inline constexpr uint32_t kFirstLongId = 1 << kHeaderFormShift;
inline constexpr uint32_t kLastId = kFirstLongId + UINT16_MAX;

// In the 24-bit time field: 32 bits follow the header, in every chunk of the message.
inline constexpr uint32_t kExtendedTime = 0xFFFFFF;
inline constexpr size_t kMaxHeaderSize = 3 + 11 + 4;

enum class ControlEvent : uint16_t {
  StreamBegin = 0,
  StreamEnd = 1,
  StreamDry = 2,
  BufferTime = 3,
  StreamRecorded = 4,
  StreamLive = 5,
  Ping = 6,
  PingAnswer = 7,
};

enum class BandwidthLimit : uint8_t { Hard, Soft, Dynamic };

}  // namespace lirra::Rtmp
