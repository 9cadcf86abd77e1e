// Reading and seeking in a video file on the disk. The argument is its count of tags: pictures of 200 bytes,
// 25 to the second, with a key frame every ten seconds.

#include <benchmark/benchmark.h>

#include "foundation/bytes/byte_reader.h"
#include "stream/video_file/file_byte_stream.h"
#include "stream/video_file/video_file_parser.h"
#include "support/video_file_wire.h"

namespace lirra {
namespace {

constexpr uint32_t kFrameMs = 40;

std::unique_ptr<ByteStream> LongFile(int64_t tags) {
  std::string bytes = wire::VideoFile({});
  for (uint32_t i = 0; i < tags; ++i) {
    wire::Packet frame = wire::Frame(i % 250 == 0 ? wire::kKey : wire::kInter, i * kFrameMs);
    frame.payload.resize(200);
    bytes += wire::FileTag(frame);
  }
  std::unique_ptr<ByteStream> file = FileByteStream::CreateTemporary();
  if (!file || !file->Append(AsBytes(bytes))) std::abort();
  return file;
}

void IndexAll(VideoFileParser& parser) {
  parser.ReadHeader();
  while (parser.Seek(UINT32_MAX) == VideoFileParser::SeekResult::Scanning) {
  }
}

void FirstSeekToTheEnd(benchmark::State& state) {
  const std::unique_ptr<ByteStream> file = LongFile(state.range(0));
  for (auto _ : state) {
    VideoFileParser parser(*file, 8);
    IndexAll(parser);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(FirstSeekToTheEnd)->RangeMultiplier(10)->Range(1000, 1000000)->Complexity();

void SeekAndReadOneTag(benchmark::State& state) {
  const std::unique_ptr<ByteStream> file = LongFile(state.range(0));
  VideoFileParser parser(*file, 8);
  IndexAll(parser);
  uint64_t target = 0;
  for (auto _ : state) {
    target = (target + 1234567) % parser.LastSeekableTime();
    parser.Seek(static_cast<uint32_t>(target));
    if (!parser.ReadTag()) state.SkipWithError("the seek failed");
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(SeekAndReadOneTag)->RangeMultiplier(10)->Range(1000, 1000000)->Complexity();

}  // namespace
}  // namespace lirra
