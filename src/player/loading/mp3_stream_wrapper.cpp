#include "player/loading/mp3_stream_wrapper.h"

#include <algorithm>

#include "foundation/geometry/rect.h"
#include "player/loading/media_wrapper.h"
#include "sound/codecs/mp3_frame_header.h"

namespace lirra {
namespace {

constexpr size_t kMp3PieceBytes = 5000;
constexpr size_t kClosingId3Bytes = 128;
constexpr uint16_t kDeclaredStreamFrames = 1000;

void WriteStreamBlock(MovieWriter& writer, const Mp3FrameHeader& header, std::span<const uint8_t> frame) {
  writer.BeginTag(TagCode::StreamBlock);
  writer.WriteU16(static_cast<uint16_t>(header.samples));
  writer.WriteU16(static_cast<uint16_t>(header.samples));  // The seek count.
  writer.WriteBytes(frame);
  writer.EndTag();
}

}  // namespace

Mp3StreamWrapper::Output Mp3StreamWrapper::Wrap(std::span<const uint8_t> chunk, const TailCheck& checkTail) {
  Output output;
  while (!chunk.empty()) {
    const auto piece = chunk.first(std::min(chunk.size(), kMp3PieceBytes));
    chunk = chunk.subspan(piece.size());
    pending_.insert(pending_.end(), piece.begin(), piece.end());
    if (pending_.size() >= kClosingId3Bytes && !checkTail(std::span(pending_).last(kClosingId3Bytes)))
      return {};
    WrapPendingFrames(chunk.empty(), output);
  }
  durationMs_ += output.durationMs;
  if (output.hasHeader)
    output.writer.PatchFrameRate(static_cast<int>(output.frames * 1000.0 / output.durationMs));
  return output;
}

void Mp3StreamWrapper::WrapPendingFrames(bool chunkEnds, Output& output) {
  std::span<const uint8_t> rest = pending_;
  while (rest.size() >= Mp3FrameHeader::kSize) {
    const auto header = Mp3::ParseFrameHeader(rest);
    const bool endsChunk = header && chunkEnds && rest.size() == header->frameBytes;
    if (header && !endsChunk && rest.size() < header->frameBytes + Mp3FrameHeader::kSize) break;
    if (endsChunk || (header && Mp3::ParseFrameHeader(rest.subspan(header->frameBytes)))) {
      WriteFrame(*header, rest.first(header->frameBytes), output);
      rest = rest.subspan(header->frameBytes);
    } else {
      rest = rest.subspan(1);
    }
  }
  pending_.erase(pending_.begin(), pending_.end() - rest.size());
}

void Mp3StreamWrapper::WriteStreamHeader(const Mp3FrameHeader& header, Output& output) {
  MovieWriter& writer = output.writer;
  writer.WriteHeader(hostVersion_, {.xmin = 0, .xmax = 200, .ymin = 0, .ymax = 200}, kDeclaredStreamFrames);
  writer.BeginTag(TagCode::StreamFormat);
  writer.WriteU8(MediaWrapper::FormatOfMp3(header, SoundCodec::Raw).bits);
  writer.WriteU8(MediaWrapper::FormatOfMp3(header).bits);
  writer.WriteU16(static_cast<uint16_t>(header.samples));
  writer.WriteU16(0);  // No latency.
  writer.EndTag();
  output.hasHeader = headerWritten_ = true;
  frameDurationMs_ = header.durationMs;
}

void Mp3StreamWrapper::WriteFrame(const Mp3FrameHeader& header, std::span<const uint8_t> frame,
                                  Output& output) {
  const bool first = !headerWritten_;
  if (first) WriteStreamHeader(header, output);
  output.writer.WriteShortTagHeader(TagCode::ShowFrame, 0);
  if (first) WriteStreamBlock(output.writer, header, std::vector<uint8_t>(frame.size()));
  WriteStreamBlock(output.writer, header, frame);
  ++output.frames;
  output.durationMs += header.durationMs;
}

}  // namespace lirra
