#include "stream/shared_objects/shared_object_file.h"

#include "stream/rtmp/amf_buffer.h"

namespace lirra {
namespace {

constexpr int kDataTag = 2;
constexpr int kLongPathTag = 3;
constexpr std::string_view kFileMagic = "TCSO";
constexpr uint16_t kOldestFileVersion = 2;
constexpr uint16_t kFileVersion = 4;

// A reader of nothing when the tag is another, or is cut short.
ByteReader ReadTagBody(ByteReader& file, int code) {
  const std::optional<Amf::TagHeader> tag = Amf::ReadTagHeader(file);
  return tag && tag->code == code ? ByteReader(file.ReadBytes(tag->length)) : ByteReader();
}

}  // namespace

std::optional<SharedObjectFile> SharedObjectFile::Parse(std::span<const uint8_t> bytes) {
  ByteReader tags(bytes);
  ByteReader data = ReadTagBody(tags, kDataTag);
  if (data.ReadText(kFileMagic.size()) != kFileMagic) return std::nullopt;
  const uint16_t version = data.ReadU16Be();
  SharedObjectFile file;
  if (version == kFileVersion) file.reserved = data.ReadU32Be();
  file.name = Amf::ReadString(data);
  if (!data.Ok() || version < kOldestFileVersion || version > kFileVersion) return std::nullopt;
  file.members = data.Rest();
  ByteReader path = ReadTagBody(tags, kLongPathTag);
  file.longPath = Amf::ReadString(path);
  return file;
}

size_t SharedObjectFile::Begin(AmfBuffer& image, uint32_t reserved, std::string_view name) {
  const size_t start = image.BeginTag(kDataTag);
  image.WriteBytes(AsBytes(kFileMagic));
  image.WriteU16(kFileVersion);
  image.WriteU32(reserved);
  image.WriteString(name);
  return start;
}

void SharedObjectFile::End(AmfBuffer& image, size_t start, std::string_view longPath) {
  image.EndBlock(start);
  if (!longPath.empty()) {
    const size_t pathStart = image.BeginTag(kLongPathTag);
    image.WriteString(longPath);
    image.EndBlock(pathStart);
  }
  if (image.Size() > kMaxSize) image.Fail();
}

}  // namespace lirra
