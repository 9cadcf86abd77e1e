// The input is what a server sends after its handshake. Its first byte chooses a size of pieces, in which it
// must read as it does in one.

#include <cstdlib>
#include <tuple>

#include "stream/rtmp/rtmp_rig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lirra;
  if (size == 0) return 0;
  const auto read = [input = AsText({data + 1, size - 1})](size_t pieceSize) {
    RtmpRig rig;
    std::vector<wire::Packet> packets = rig.Receive(input, pieceSize);
    rig.Sent();
    return std::tuple(std::move(packets), rig.events, rig.reader.Ok());
  };
  if (read(SIZE_MAX) != read(data[0] + 1)) std::abort();
  return 0;
}
