// The chunk layer in both directions, for video messages of 20 KB.

#include <benchmark/benchmark.h>

#include "stream/rtmp/rtmp_rig.h"

namespace lirra {
namespace {

constexpr int kMessages = 100;
constexpr size_t kReceiveSize = 4096;
const wire::Packet kFrame{wire::kVideo, std::string(20000, 'v'), 1};

// The argument is the chunk size.
void Reassemble(benchmark::State& state) {
  RtmpRig rig;
  rig.Receive(wire::Chunks({wire::kChunkSize, wire::U32(state.range(0))}));
  std::string bytes;
  for (int i = 0; i < kMessages; ++i) bytes += wire::Chunks(kFrame, state.range(0));
  for (auto _ : state) {
    int count = 0;
    for (wire::Cursor pieces{bytes}; !pieces.rest.empty();) {
      std::span<const uint8_t> input = AsBytes(pieces.Take(kReceiveSize));
      while (rig.reader.ReadMessage(input)) ++count;
    }
    rig.Output();
    if (count != kMessages) state.SkipWithError("messages were lost");
  }
  state.SetBytesProcessed(state.iterations() * std::ssize(bytes));
}
BENCHMARK(Reassemble)->Arg(128)->Arg(4096);

void CutIntoChunks(benchmark::State& state) {
  RtmpRig rig;
  rig.session.output.SetBandwidth(UINT32_MAX, Rtmp::BandwidthLimit::Hard);
  SendQueue queue(rig.session, MediaKind::Video);
  std::vector<uint8_t> bytes;
  for (auto _ : state) {
    queue.Push(RtmpRig::Message(kFrame));
    bytes.clear();
    while (rig.session.output.WriteNext(bytes)) continue;
    if (bytes.size() < kFrame.payload.size()) state.SkipWithError("the message was held back");
  }
  state.SetBytesProcessed(state.iterations() * std::ssize(kFrame.payload));
}
BENCHMARK(CutIntoChunks);

}  // namespace
}  // namespace lirra
