// The input is a video file after its signature. It must give the same tags whether it arrives whole or in
// pieces, and after a seek the same as the end of those.

#include <algorithm>
#include <cstdlib>
#include <tuple>
#include <vector>

#include "foundation/bytes/byte_reader.h"
#include "stream/video_file/memory_byte_stream.h"
#include "stream/video_file/video_file_parser.h"

namespace lirra {
namespace {

using Tags = std::vector<std::tuple<RtmpMessageType, uint32_t, std::string>>;

void ReadRest(VideoFileParser& parser, Tags& tags) {
  while (const MediaMessagePtr tag = parser.ReadTag())
    tags.emplace_back(tag->type, tag->timestamp, AsText(tag->Payload()));
}

Tags ReadInPieces(std::string_view file, size_t pieceSize) {
  MemoryByteStream bytes;
  VideoFileParser parser(bytes, 8);
  Tags tags;
  bool started = false;
  for (size_t at = 0; at < file.size() && bytes.Append(AsBytes(file.substr(at, pieceSize)));
       at += pieceSize) {
    started = started || parser.ReadHeader();
    if (started) ReadRest(parser, tags);
  }
  return tags;
}

void CheckSeeks(std::string_view file, const Tags& all, int version) {
  constexpr size_t kSeeks = 8;
  MemoryByteStream bytes;
  VideoFileParser parser(bytes, version);
  if (all.empty() || !bytes.Append(AsBytes(file)) || !parser.ReadHeader()) return;
  for (size_t i = 0; i < kSeeks; ++i) {
    const uint32_t target = std::get<1>(all[(i * 7 + 3) % all.size()]) + i % 2;
    VideoFileParser::SeekResult result;
    while ((result = parser.Seek(target)) == VideoFileParser::SeekResult::Scanning) {
    }
    Tags rest;
    ReadRest(parser, rest);
    if (rest.empty() == (result == VideoFileParser::SeekResult::Done)) std::abort();
    if (rest.size() > all.size() || !std::equal(rest.rbegin(), rest.rend(), all.rbegin())) std::abort();
    parser.LastSeekableTime();
  }
}

}  // namespace
}  // namespace lirra

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lirra;
  if (size == 0) return 0;
  // Nothing else reads the version byte.
  const std::string file = std::string("TKM").append(AsText({data, size}));
  const Tags tags = ReadInPieces(file, file.size());
  if (tags != ReadInPieces(file, data[0] + 1)) std::abort();
  CheckSeeks(file, tags, 7 + data[0] % 2);
  return 0;
}
