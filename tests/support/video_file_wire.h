// The bytes of stand-alone video files, written without the player's code.
#pragma once

#include <string>
#include <vector>

#include "support/rtmp_wire.h"

namespace lirra::wire {

inline std::string FileTag(const Packet& packet) {
  return BigEndian(packet.type, 1) + U24(packet.payload.size()) + U24(packet.timestamp) +
         BigEndian(packet.timestamp >> 24, 1) + U24(0) + packet.payload + U32(11 + packet.payload.size());
}

// `extra` is a part of the header that no player knows.
inline std::string VideoFile(const std::vector<Packet>& tags, const std::string& extra = {}) {
  std::string bytes = "TKM\1\5" + U32(9 + extra.size()) + extra + U32(0);
  for (const Packet& tag : tags) bytes += FileTag(tag);
  return bytes;
}

// A picture that only the first byte of its payload tells anything about.
enum FrameType : uint8_t { kKey = 1, kInter, kDisposable };
inline Packet Frame(FrameType type, uint32_t timestamp, uint32_t streamId = 0) {
  return {kVideo, Bytes({static_cast<uint8_t>(type << 4 | 3), 0}), streamId, timestamp};
}

}  // namespace lirra::wire
