#include "text/format/text_format.h"

#include <functional>

#include "foundation/text/c_str.h"

namespace lirra {
namespace {

constexpr size_t kMaxFormatText = 128;
constexpr size_t kMaxLinkTarget = 31;

}  // namespace

void TextFormat::SetFontName(std::string_view name) { fontName_ = CStr::UpToTerminator(name).substr(0, kMaxFormatText); }

void TextFormat::SetUrl(std::string_view url, bool keepLong) {
  url_ = SharedList<char>(CStr::UpToTerminator(url).substr(0, keepLong ? url.size() : kMaxFormatText));
}

void TextFormat::SetTarget(std::string_view target) { target_ = CStr::UpToTerminator(target).substr(0, kMaxLinkTarget); }

bool TextFormat::operator==(const TextFormat& other) const {
  return size == other.size && color == other.color && style == other.style && letterSpacing == other.letterSpacing &&
         fontName_ == other.fontName_ && url_ == other.url_ && imageTag_ == other.imageTag_ &&
         CStr::EqualsNoCase(target_, other.target_);
}

size_t TextFormat::Hash() const {
  const std::hash<std::string> hashOf;
  const size_t parts[] = {hashOf(fontName_), hashOf(imageTag_), hashOf(CStr::ToLowerAscii(target_)), color.ToPixel(),
                          static_cast<size_t>(size), static_cast<size_t>(letterSpacing)};
  size_t hash = url_.Hash();
  for (const size_t part : parts) hash = hash * 1000003 + part;
  return hash;
}

}  // namespace lirra
