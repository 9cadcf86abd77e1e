// The player's side of the greeting: the version and a block of its own, then the echo of the peer's block.
// Nothing that the peer echoes is checked; its two clock fields only yield an estimate of the line.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "stream/rtmp/chunk_format.h"

namespace lirra {

struct LineEstimate {
  int64_t roundTripMs = 0;
  int64_t bytesPerSecond = 0;
};

class RtmpHandshake {
 public:
  using Block = std::array<uint8_t, Rtmp::kHandshakeBlockSize>;

  bool IsDone() const { return state_ == State::Done; }
  // Appends what is due, and is false while that is nothing.
  bool WriteNext(std::vector<uint8_t>& out, int32_t now);
  void KeepPeerBlock(const Block& block, int32_t arrivalMs);
  static LineEstimate Measure(const Block& echo, int32_t now);

 private:
  enum class State { Greeting, Echo, Done };

  State state_ = State::Greeting;
  std::vector<uint8_t> peerBlock_;
};

}  // namespace lirra
