#include "stream/video_file/video_file_parser.h"

#include <algorithm>
#include <array>

#include "foundation/bytes/byte_reader.h"
#include "stream/video_file/byte_stream.h"

namespace lirra {
namespace {

constexpr std::string_view kFileSignature = "TKM";
constexpr size_t kFileHeaderSize = 9;
constexpr size_t kTagHeaderSize = 11;
// After the file's header and after each tag. Nothing here reads backwards, so nothing needs it.
constexpr size_t kPreviousSizeField = 4;
constexpr int kKeyFrameType = 1;  // In the high four bits of a picture's first byte.
constexpr int kTagsPerScan = 256;

uint32_t ReadTagField(ByteReader& reader) {
  const uint32_t high = reader.ReadU8();
  return high << 16 | reader.ReadU16Be();
}

}  // namespace

struct VideoFileParser::TagHead {
  RtmpMessageType type;
  uint32_t payloadSize;
  uint32_t timestamp;
  bool isKeyFrame;
  int64_t end;
};

bool VideoFileParser::ReadHeader() {
  std::array<uint8_t, kFileHeaderSize> header;
  if (!bytes_.ReadAt(0, header)) return false;
  ByteReader reader(header);
  if (reader.ReadText(kFileSignature.size()) != kFileSignature) return false;
  reader.ReadU16Be();  // The version and the flags.
  position_ = indexedEnd_ = int64_t{reader.ReadU32Be()} + kPreviousSizeField;
  return position_ <= bytes_.Size();
}

MediaMessagePtr VideoFileParser::ReadTag() {
  const std::optional<TagHead> head = ReadTagHead();
  if (!head) return nullptr;
  auto message = std::make_unique<MediaMessage>(head->type, head->timestamp);
  if (!message->SetSize(head->payloadSize) || !bytes_.ReadAt(position_ + kTagHeaderSize, message->Payload()))
    return nullptr;
  return Pass(*head) ? std::move(message) : nullptr;
}

std::optional<VideoFileParser::TagHead> VideoFileParser::ReadTagHead() {
  // With the first byte of the payload. A whole tag has a byte there even when its payload is empty.
  std::array<uint8_t, kTagHeaderSize + 1> header;
  if (!bytes_.ReadAt(position_, header)) return std::nullopt;
  ByteReader reader(header);
  TagHead head;
  head.type = static_cast<RtmpMessageType>(reader.ReadU8());
  head.payloadSize = ReadTagField(reader);
  head.timestamp = ReadTagField(reader);
  head.timestamp |= uint32_t{reader.ReadU8()} << 24;
  head.isKeyFrame =
      head.type == RtmpMessageType::Video && head.payloadSize > 0 && header.back() >> 4 == kKeyFrameType;
  head.end = position_ + kTagHeaderSize + head.payloadSize + kPreviousSizeField;
  return head.end <= bytes_.Size() ? std::optional(head) : std::nullopt;
}

// False when the index cannot grow.
bool VideoFileParser::Pass(const TagHead& head) {
  if (nextEntry_ == index_.size()) {
    const Entry* last = index_.empty() ? nullptr : &index_.Span().back();
    const uint32_t sameTime = last && last->timestamp == head.timestamp ? last->sameTimeBefore + 1 : 0;
    if (!index_.Reserve(nextEntry_ + 1) || (head.isKeyFrame && !keyFrames_.Push(nextEntry_)) ||
        !index_.Push({position_, head.timestamp, sameTime}))
      return false;
    hasVideo_ |= head.type == RtmpMessageType::Video;
    indexedEnd_ = head.end;
  }
  ++nextEntry_;
  position_ = head.end;
  return true;
}

VideoFileParser::SeekResult VideoFileParser::Seek(uint32_t timeMs) {
  for (int scanned = 0; scanned < kTagsPerScan; ++scanned) {
    if (const std::optional<size_t> landing = FindLanding(timeMs)) {
      nextEntry_ = *landing;
      position_ = index_[*landing].position;
      return SeekResult::Done;
    }
    nextEntry_ = index_.size();
    position_ = indexedEnd_;
    const std::optional<TagHead> head = ReadTagHead();
    if (!head || !Pass(*head)) return SeekResult::OutOfData;
  }
  return SeekResult::Scanning;
}

std::optional<size_t> VideoFileParser::FindLanding(uint32_t timeMs) const {
  if (index_.empty() || index_.Span().back().timestamp < timeMs) return std::nullopt;
  // Not the library's search, which wants an order that a file need not keep.
  size_t found = 0;
  for (size_t end = index_.size(); end - found > 1;) {
    const size_t middle = found + (end - found) / 2;
    (index_[middle].timestamp <= timeMs ? found : end) = middle;
  }
  found = FirstOfSameTime(found);
  if (!hasVideo_) return found;
  const auto keyFrame = std::lower_bound(keyFrames_.begin(), keyFrames_.end(), found);
  return keyFrame == keyFrames_.end() ? std::nullopt : std::optional(FirstOfSameTime(*keyFrame));
}

// From version 8 on, the sound and the data that share a frame's time are not skipped.
size_t VideoFileParser::FirstOfSameTime(size_t entry) const {
  return version_ >= 8 ? entry - index_[entry].sameTimeBefore : entry;
}

uint32_t VideoFileParser::LastSeekableTime() const {
  if (hasVideo_) return keyFrames_.empty() ? 0 : index_[keyFrames_.Span().back()].timestamp;
  return index_.empty() ? 0 : index_.Span().back().timestamp;
}

}  // namespace lirra
