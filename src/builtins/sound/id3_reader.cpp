#include "builtins/sound/id3_reader.h"

#include <zlib.h>

#include <string_view>
#include <utility>

#include "foundation/bytes/byte_reader.h"
#include "foundation/text/utf8.h"

namespace lirra::Id3 {
namespace {

constexpr size_t kVersion1Bytes = 128;
constexpr size_t kFrameHeaderBytes = 10;
// For all the compressed frames of a tag together.
constexpr size_t kMaxInflatedBytes = 1 << 20;

constexpr uint8_t kTagUnsynchronized = 0x80, kTagHasExtendedHeader = 0x40, kTagUnknownFlags = 0x2F;

enum class Encoding : uint8_t { Latin1, Utf16WithMark, Utf16BigEndian, Utf8 };

// The status and format bytes of a frame, as one number; the two versions place their flags differently.
// A compressed frame of version 4 is passed over like an encrypted one: only those of version 3 are inflated.
struct FrameFlagMasks {
  uint16_t unreadable, grouped, compressed, unsynchronized, hasDataLength;
};
constexpr FrameFlagMasks kFlagsOfVersion3{0x1F5F, 0x20, 0x80, 0, 0};
constexpr FrameFlagMasks kFlagsOfVersion4{0x8FBC, 0x40, 0, 0x02, 0x01};

// In ISO-8859-1, which the tag assumes.
std::string PaddedText(ByteReader& reader, size_t length) {
  std::string_view text = reader.ReadText(length);
  text = text.substr(0, text.find('\0'));
  std::string utf8;
  for (const char byte : text.substr(0, text.find_last_not_of(" \t\r\n") + 1))
    Utf8::AppendUnit(utf8, static_cast<uint8_t>(byte));
  return utf8;
}

uint32_t ReadSevenBitSize(ByteReader& reader) {
  uint32_t size = 0;
  for (int i = 0; i < 4; ++i) size = size << 7 | (reader.ReadU8() & 0x7F);
  return size;
}

// A writer puts a 0 after each 0xFF, so that nothing in the tag looks like the start of an audio frame.
std::vector<uint8_t> Resynchronize(std::span<const uint8_t> bytes) {
  std::vector<uint8_t> result;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != 0 || i == 0 || bytes[i - 1] != 0xFF) result.push_back(bytes[i]);
  }
  return result;
}

void AppendSurrogatePair(std::string& text, char16_t high, char16_t low) {
  const char32_t point = 0x10000 + ((high & 0x3FF) << 10 | (low & 0x3FF));
  text += static_cast<char>(0xF0 | point >> 18);
  for (const int shift : {12, 6, 0}) text += static_cast<char>(0x80 | (point >> shift & 0x3F));
}

std::string ReadUtf16String(ByteReader& reader) {
  constexpr char16_t kMark = 0xFEFF, kSwappedMark = 0xFFFE;
  const char16_t first = ByteReader(reader).ReadU16Be();
  if (first == kMark || first == kSwappedMark) reader.Skip(2);
  std::string text;
  char16_t high = 0;
  while (const char16_t unit = first == kSwappedMark ? reader.ReadU16() : reader.ReadU16Be()) {
    if (high) {
      if (unit >= 0xDC00 && unit <= 0xDFFF) AppendSurrogatePair(text, high, unit);
      high = 0;
    } else if (unit >= 0xD800 && unit <= 0xDBFF) {
      high = unit;
    } else {
      Utf8::AppendUnit(text, unit);
    }
  }
  return text;
}

// Up to its terminator or the end of the frame.
std::string ReadString(ByteReader& reader, Encoding encoding) {
  if (encoding == Encoding::Utf16WithMark || encoding == Encoding::Utf16BigEndian)
    return ReadUtf16String(reader);
  std::string text;
  while (const uint8_t byte = reader.ReadU8()) {
    if (encoding == Encoding::Utf8) {
      text += static_cast<char>(byte);
    } else {
      Utf8::AppendUnit(text, byte);
    }
  }
  return text;
}

std::optional<std::string> TextOfFrame(std::string_view id, std::span<const uint8_t> body) {
  constexpr size_t kLanguageBytes = 3;
  ByteReader reader(body);
  auto encoding = static_cast<Encoding>(reader.ReadU8());
  if (!reader.Ok() || encoding > Encoding::Utf8) return std::nullopt;
  if (id == "COMM") reader.Skip(kLanguageBytes);
  if (id == "COMM" || id.ends_with("XXX")) {
    ReadString(reader, encoding);  // The description.
    if (id.starts_with('W')) encoding = Encoding::Latin1;
  }
  return ReadString(reader, encoding);
}

class FrameReader {
 public:
  FrameReader(bool isVersion4, bool framesUnsynchronized)
      : isVersion4_(isVersion4), framesUnsynchronized_(framesUnsynchronized) {}

  std::vector<Field> ReadAll(ByteReader tag, bool hasExtendedHeader) {
    // Only in version 4 does its size count the size itself.
    if (hasExtendedHeader) tag.Skip(ReadSize(tag) - (isVersion4_ ? sizeof(uint32_t) : 0));
    while (tag.Remaining() >= kFrameHeaderBytes && tag.PeekU8() != 0) {
      const std::string_view id = tag.ReadText(4);
      const uint32_t size = ReadSize(tag);
      const uint16_t flags = tag.ReadU16Be();
      const std::span<const uint8_t> body = tag.ReadBytes(size);
      const bool holdsText = id.starts_with('T') || id.starts_with('W') || id == "COMM";
      if (!tag.Ok() || (holdsText && !ReadFrame(id, flags, body))) break;
    }
    return std::move(fields_);
  }

 private:
  uint32_t ReadSize(ByteReader& reader) const {
    return isVersion4_ ? ReadSevenBitSize(reader) : reader.ReadU32Be();
  }

  // False when the frame spoils the rest of the tag.
  bool ReadFrame(std::string_view id, uint16_t flags, std::span<const uint8_t> body) {
    const FrameFlagMasks& masks = isVersion4_ ? kFlagsOfVersion4 : kFlagsOfVersion3;
    if (flags & masks.unreadable) return true;
    std::vector<uint8_t> decoded;
    if (framesUnsynchronized_ || (flags & masks.unsynchronized)) body = decoded = Resynchronize(body);

    ByteReader reader(body);
    const uint32_t inflatedSize = flags & masks.compressed ? reader.ReadU32Be() : 0;
    if (flags & masks.grouped) reader.Skip(1);
    if (flags & masks.hasDataLength) reader.Skip(sizeof(uint32_t));
    body = reader.Rest();
    if ((flags & masks.compressed) && !body.empty()) {
      std::optional<std::vector<uint8_t>> inflated = Inflate(body, inflatedSize);
      if (!inflated) return false;
      body = decoded = std::move(*inflated);
    }
    if (auto text = TextOfFrame(id, body)) fields_.push_back({std::string(id), std::move(*text)});
    return true;
  }

  std::optional<std::vector<uint8_t>> Inflate(std::span<const uint8_t> bytes, uint32_t size) {
    if (size > inflationLeft_) return std::nullopt;
    inflationLeft_ -= size;
    std::vector<uint8_t> result(size);
    uLongf produced = size;
    if (uncompress(result.data(), &produced, bytes.data(), bytes.size()) != Z_OK || produced != size)
      return std::nullopt;
    return result;
  }

  const bool isVersion4_;
  const bool framesUnsynchronized_;
  size_t inflationLeft_ = kMaxInflatedBytes;
  std::vector<Field> fields_;
};

struct TagHeader {
  int version;
  uint8_t flags;
  uint32_t bodySize;
};

std::optional<TagHeader> ReadTagHeader(ByteReader& reader) {
  if (reader.ReadText(3) != "ID3") return std::nullopt;
  const int version = reader.ReadU8();
  reader.Skip(1);  // The revision.
  const TagHeader header{version, reader.ReadU8(), ReadSevenBitSize(reader)};
  if (!reader.Ok() || (version != 3 && version != 4) || (header.flags & kTagUnknownFlags))
    return std::nullopt;
  return header;
}

}  // namespace

std::span<const uint8_t> FindVersion1Tag(std::span<const uint8_t> file) {
  const bool found = file.size() >= kVersion1Bytes && AsText(file.last(kVersion1Bytes)).starts_with("TAG");
  return file.last(found ? kVersion1Bytes : 0);
}

std::vector<Field> ReadVersion1(std::span<const uint8_t> file) {
  constexpr size_t kTextBytes = 30, kYearBytes = 4, kTrackMark = 125, kTrack = 126, kGenre = 127;
  const std::span<const uint8_t> tag = FindVersion1Tag(file);
  if (tag.empty()) return {};
  ByteReader reader(tag.subspan(3));
  std::vector<Field> fields;
  for (const std::string_view name : {"songname", "artist", "album", "year", "comment"})
    fields.push_back({std::string(name), PaddedText(reader, name == "year" ? kYearBytes : kTextBytes)});
  // A comment that ends in time leaves its last byte to the track.
  if (tag[kTrackMark] == 0) fields.push_back({"track", std::to_string(tag[kTrack])});
  fields.push_back({"genre", std::to_string(tag[kGenre])});
  return fields;
}

std::optional<size_t> Version2TagSize(std::span<const uint8_t> file) {
  ByteReader reader(file);
  const std::optional<TagHeader> header = ReadTagHeader(reader);
  if (!header) return std::nullopt;
  return kVersion2HeaderBytes + header->bodySize;
}

std::optional<std::vector<Field>> ReadVersion2(std::span<const uint8_t> file) {
  ByteReader reader(file);
  const std::optional<TagHeader> header = ReadTagHeader(reader);
  if (!header || header->bodySize > reader.Remaining()) return std::nullopt;
  std::span<const uint8_t> body = reader.ReadBytes(header->bodySize);

  // Version 3 does this to the tag as a whole, and version 4 to each frame.
  const bool isVersion4 = header->version == 4;
  const bool unsynchronized = header->flags & kTagUnsynchronized;
  std::vector<uint8_t> resynchronized;
  if (unsynchronized && !isVersion4) body = resynchronized = Resynchronize(body);
  return FrameReader(isVersion4, unsynchronized && isVersion4)
      .ReadAll(ByteReader(body), header->flags & kTagHasExtendedHeader);
}

}  // namespace lirra::Id3
