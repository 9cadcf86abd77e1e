// The wire of media servers as tests write and read it. It shares no code with the player's side, so that the
// two cannot agree on a mistake.
#pragma once

#include <bit>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>

namespace lirra::wire {

inline std::string Bytes(std::initializer_list<uint8_t> bytes) { return {bytes.begin(), bytes.end()}; }

inline std::string BigEndian(uint64_t value, int size) {
  std::string bytes;
  while (size-- > 0) bytes += static_cast<char>(value >> 8 * size);
  return bytes;
}
inline std::string U16(uint64_t value) { return BigEndian(value, 2); }
inline std::string U24(uint64_t value) { return BigEndian(value, 3); }
inline std::string U32(uint64_t value) { return BigEndian(value, 4); }
inline std::string Name(std::string_view text) { return U16(text.size()).append(text); }

// AMF0 values.
using Members = std::initializer_list<std::pair<std::string_view, std::string>>;
inline std::string Number(double x) { return '\0' + BigEndian(std::bit_cast<uint64_t>(x), 8); }
inline std::string Boolean(bool flag) { return Bytes({1, flag}); }
inline std::string String(std::string_view text) { return '\2' + Name(text); }
inline std::string Null() { return "\5"; }
inline std::string MemberList(Members members) {
  std::string bytes;
  for (const auto& [name, value] : members) bytes += Name(name) + value;
  return bytes + Bytes({0, 0, 9});
}
inline std::string Object(Members members) { return '\3' + MemberList(members); }
inline std::string Status(std::string_view code, std::string_view level = "status") {
  return Object({{"code", String(code)}, {"level", String(level)}});
}

// Reading past the end gives zeros, and is noted.
struct Cursor {
  std::string_view Take(size_t count) {
    isShort |= count > rest.size();
    const std::string_view taken = rest.substr(0, count);
    rest.remove_prefix(taken.size());
    return taken;
  }
  uint64_t TakeNumber(int size) {
    uint64_t value = 0;
    for (const uint8_t byte : Take(size)) value = value << 8 | byte;
    return value;
  }
  std::string TakeName() { return std::string(Take(TakeNumber(2))); }
  double TakeDouble() { return std::bit_cast<double>(TakeNumber(8)); }

  std::string TakeMembers() {
    std::string text;
    while (!isShort && !rest.starts_with(Bytes({0, 0, 9}))) {
      text += (text.empty() ? "" : ", ") + TakeName();
      text += ": " + TakeValue();
    }
    Take(3);
    return '{' + text + '}';
  }

  // One value, written much as a script would write it.
  std::string TakeValue() {
    std::ostringstream text;
    text.precision(15);
    switch (const uint64_t marker = TakeNumber(1)) {
      case 0: text << TakeDouble(); break;
      case 1: text << (TakeNumber(1) ? "true" : "false"); break;
      case 2: text << '\'' << TakeName() << '\''; break;
      case 3: text << TakeMembers(); break;
      case 5: text << "null"; break;
      case 6: text << "undefined"; break;
      case 7: text << '#' << TakeNumber(2); break;
      case 8: text << "array" << TakeNumber(4) << TakeMembers(); break;
      case 10:
        text << '[';
        for (uint64_t count = TakeNumber(4); count > 0 && !isShort; --count)
          text << TakeValue() << (count > 1 ? ", " : "");
        text << ']';
        break;
      case 11: text << "date " << TakeDouble() << Take(2).substr(0, 0); break;
      case 12: text << "long " << Take(TakeNumber(4)).size(); break;
      case 15: text << "xml " << Take(TakeNumber(4)); break;
      case 16: text << TakeName() << TakeMembers(); break;
      default: text << "marker " << marker;
    }
    return text.str();
  }

  std::string_view rest;
  bool isShort = false;
};

// Such as "'play' 0 null {a: 1}".
inline std::string Describe(std::string_view values) {
  std::string text;
  for (Cursor cursor{values}; !cursor.rest.empty();) text += (text.empty() ? "" : " ") + cursor.TakeValue();
  return text;
}

enum Type : uint8_t {
  kChunkSize = 1,
  kAbort,
  kBytesReceived,
  kEvent,
  kAckWindow,
  kPeerBandwidth,
  kAudio = 8,
  kVideo,
  kData = 18,
  kSharedObject,
  kCommand,
};

struct Packet {
  bool operator==(const Packet&) const = default;

  // These two are for commands.
  std::string CommandName() const {
    return type == kCommand ? Cursor{std::string_view(payload).substr(1)}.TakeName() : "";
  }
  double Transaction() const {
    return Cursor{std::string_view(payload).substr(CommandName().size() + 4)}.TakeDouble();
  }

  uint8_t type = 0;
  std::string payload{};
  uint32_t streamId = 0;
  uint32_t timestamp = 0;
};

inline Packet Command(std::string_view name, double transaction, const std::string& arguments = {},
                      uint32_t streamId = 0) {
  return {kCommand, String(name) + Number(transaction) + Null() + arguments, streamId};
}
inline Packet Event(int code, uint32_t argument) { return {kEvent, U16(code) + U32(argument)}; }

inline constexpr size_t kHandshakeBlock = 1536;
// A server's whole side of the handshake.
inline std::string Greeting() { return '\3' + std::string(2 * kHandshakeBlock, '\0'); }

inline std::string BasicHeader(int form, uint32_t id) {
  if (id < 64) return BigEndian(form << 6 | id, 1);
  if (id < 320) return BigEndian(form << 6, 1) + BigEndian(id - 64, 1);
  return BigEndian(form << 6 | 1, 1) + BigEndian(id - 64, 1) + BigEndian((id - 64) >> 8, 1);
}

inline std::string FullHeader(uint32_t id, uint8_t type, size_t size, uint32_t streamId = 0,
                              uint32_t timestamp = 0) {
  const bool extended = timestamp >= 0xFFFFFF;
  return BasicHeader(0, id) + U24(extended ? 0xFFFFFF : timestamp) + U24(size) + BigEndian(type, 1) +
         U32(__builtin_bswap32(streamId)) + (extended ? U32(timestamp) : "");
}

// Control messages go on chunk stream 2, the others on 3.
inline std::string Chunks(const Packet& packet, size_t chunkSize = 128) {
  const uint32_t id = packet.type <= kPeerBandwidth ? 2 : 3;
  std::string bytes = FullHeader(id, packet.type, packet.payload.size(), packet.streamId, packet.timestamp);
  for (size_t at = 0; at < packet.payload.size(); at += chunkSize) {
    if (at > 0) bytes += BasicHeader(3, id) + (packet.timestamp >= 0xFFFFFF ? U32(packet.timestamp) : "");
    bytes.append(packet.payload, at, chunkSize);
  }
  return bytes;
}

// Joins the chunks that the player sends after its handshake.
class ChunkJoiner {
 public:
  void Feed(std::string_view bytes) { unread_.erase(0, std::exchange(position_, 0)).append(bytes); }

  std::optional<Packet> Next() {
    for (std::optional<Packet> packet; ReadChunk(packet);) {
      if (!packet) continue;
      const auto value = static_cast<uint32_t>(Cursor{packet->payload}.TakeNumber(4));
      if (packet->type == kChunkSize) chunkSize_ = value;
      if (packet->type == kAbort) streams_[value].payload.clear();
      return packet;
    }
    return std::nullopt;
  }

 private:
  struct Header {
    uint64_t timeField = 0, size = 0, type = 0;
    uint32_t streamId = 0;
  };
  struct Stream {
    Header header;
    uint32_t timestamp = 0;
    std::string payload;
  };

  bool ReadChunk(std::optional<Packet>& finished) {
    Cursor cursor{std::string_view(unread_).substr(position_)};
    const uint64_t first = cursor.TakeNumber(1), form = first >> 6;
    uint64_t id = first & 63;
    if (id < 2) id = 64 + (id == 0 ? cursor.TakeNumber(1) : __builtin_bswap16(cursor.TakeNumber(2)));
    Stream& stream = streams_[id];
    Header header = stream.header;
    if (form < 3) header.timeField = cursor.TakeNumber(3);
    if (form < 2) header.size = cursor.TakeNumber(3);
    if (form < 2) header.type = cursor.TakeNumber(1);
    if (form < 1) header.streamId = __builtin_bswap32(cursor.TakeNumber(4));
    const uint64_t time = header.timeField == 0xFFFFFF ? cursor.TakeNumber(4) : header.timeField;
    const std::string_view piece = cursor.Take(std::min(chunkSize_, header.size - stream.payload.size()));
    if (cursor.isShort) return false;

    position_ = unread_.size() - cursor.rest.size();
    stream.header = header;
    if (stream.payload.empty())
      stream.timestamp = static_cast<uint32_t>(time + (form == 0 ? 0 : stream.timestamp));
    if (stream.payload.append(piece).size() == header.size)
      finished = Packet{static_cast<uint8_t>(header.type), std::exchange(stream.payload, {}), header.streamId,
                        stream.timestamp};
    return true;
  }

  std::string unread_;
  size_t position_ = 0;
  uint64_t chunkSize_ = 128;
  std::map<uint64_t, Stream> streams_;
};

}  // namespace lirra::wire
