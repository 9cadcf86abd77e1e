#include "stream/rtmp/rtmp_handshake.h"

#include <algorithm>
#include <cstring>

#include "foundation/bytes/byte_reader.h"
#include "platform/clock.h"

namespace lirra {
namespace {

// A block begins with its sender's clock, and with the time that it took to arrive.
constexpr size_t kArrivalTimeOffset = 4;
constexpr size_t kFillerOffset = 8;
constexpr int kFillerMultiplier = 117;
constexpr int64_t kInstantBandwidth = 128'000'000;
constexpr int64_t kMinBandwidth = 1000;

void StoreTime(uint8_t* field, int32_t time) {
  const uint32_t swapped = __builtin_bswap32(time);
  std::memcpy(field, &swapped, sizeof swapped);
}

RtmpHandshake::Block MakeOwnBlock(int32_t now) {
  RtmpHandshake::Block block{};
  StoreTime(block.data(), now);
  auto filler = static_cast<uint8_t>(now);
  for (size_t i = kFillerOffset; i < block.size(); i += 2)
    block[i] = filler = static_cast<uint8_t>(filler * kFillerMultiplier + 1);
  return block;
}

}  // namespace

bool RtmpHandshake::WriteNext(std::vector<uint8_t>& out, int32_t now) {
  if (state_ == State::Greeting) {
    const Block block = MakeOwnBlock(now);
    out.push_back(Rtmp::kVersion);
    out.insert(out.end(), block.begin(), block.end());
    state_ = State::Echo;
    return true;
  }
  if (state_ == State::Done || peerBlock_.empty()) return false;
  out.insert(out.end(), peerBlock_.begin(), peerBlock_.end());
  state_ = State::Done;
  return true;
}

void RtmpHandshake::KeepPeerBlock(const Block& block, int32_t arrivalMs) {
  peerBlock_.assign(block.begin(), block.end());
  StoreTime(&peerBlock_[kArrivalTimeOffset], arrivalMs);
}

LineEstimate RtmpHandshake::Measure(const Block& echo, int32_t now) {
  ByteReader fields(echo);
  const int64_t sentAt = fields.ReadU32Be();
  const int64_t arrivalMs = fields.ReadU32Be();
  const int64_t roundTrip = Clock::Mask31(now - sentAt) - arrivalMs;
  const int64_t rate = arrivalMs ? int64_t{Rtmp::kHandshakeBlockSize} * 1000 / arrivalMs : kInstantBandwidth;
  return {roundTrip, std::max(rate + roundTrip / 4 * (rate / 1000), kMinBandwidth)};
}

}  // namespace lirra
