#include "player/loading/sniff.h"

#include <string_view>

#include "foundation/text/c_str.h"
#include "sound/codecs/mp3_frame_header.h"

namespace lirra::Sniff {
namespace {

std::string_view Chars(std::span<const uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace

bool IsMovieOrText(std::span<const uint8_t> bytes) {
  const std::string_view text = Chars(bytes);
  return text.size() > 2 && (CStr::StartsWithNoCase(text, "MRL") || CStr::StartsWithNoCase(text, "ZRL") ||
                             text.starts_with("<?"));
}

bool IsJpeg(std::span<const uint8_t> bytes) { return Chars(bytes).starts_with("\xFF\xD8"); }

bool IsPng(std::span<const uint8_t> bytes) { return Chars(bytes).starts_with("\x89PNG\r\n\x1A\n"); }

bool IsGif(std::span<const uint8_t> bytes) {
  return Chars(bytes).starts_with("GIF87a") || Chars(bytes).starts_with("GIF89a");
}

bool IsMp3(std::span<const uint8_t> bytes, size_t from) {
  return !CStr::StartsWithNoCase(Chars(bytes), "RIFF") && FindFirstMp3Frame(bytes, from);
}

std::optional<size_t> FindFirstMp3Frame(std::span<const uint8_t> bytes, size_t from) {
  for (size_t offset = from; offset < bytes.size(); ++offset) {
    const auto rest = bytes.subspan(offset);
    const auto header = Mp3::ParseFrameHeader(rest);
    if (!header || header->frameBytes > rest.size()) continue;
    if (header->frameBytes == rest.size() || Mp3::ParseFrameHeader(rest.subspan(header->frameBytes)))
      return offset;
  }
  return std::nullopt;
}

}  // namespace lirra::Sniff
