// How a character looks and where it links to. A format is a plain value: what is measured or made for it is cached by
// whoever does the measuring. Its texts are in the encoding of the field's content version.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/geometry/color.h"
#include "text/format/shared_list.h"

namespace lirra {

inline constexpr Rgba8 kOpaqueBlack{0, 0, 0, 255};
inline constexpr Rgba8 kOpaqueWhite{255, 255, 255, 255};

struct TextStyle {
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool doubleByte = false;  // The font is made for a double-byte code page.
  bool kerning = false;

  bool operator==(const TextStyle&) const = default;
};

class TextFormat {
 public:
  // The sizes that HTML and scripts may ask for.
  static constexpr int32_t kMinSize = 20;
  static constexpr int32_t kMaxSize = 2540;

  const std::string& FontName() const { return fontName_; }
  std::string_view Url() const { return {url_.Items().data(), url_.Items().size()}; }
  const std::string& Target() const { return target_; }
  // The markup of the inline image that the character stands for.
  const std::string& ImageTag() const { return imageTag_; }

  // Names and, unless `keepLong`, URLs are cut to 128 bytes, targets to 31.
  void SetFontName(std::string_view name);
  void SetUrl(std::string_view url, bool keepLong);
  void SetTarget(std::string_view target);
  void SetImageTag(std::string tag) { imageTag_ = std::move(tag); }

  // The case of the target's letters makes no difference.
  bool operator==(const TextFormat& other) const;
  size_t Hash() const;

  TextStyle style;
  Rgba8 color = kOpaqueBlack;
  int32_t size = 1;  // The height of an em in twips, never negative.
  int32_t letterSpacing = 0;  // In twips.

 private:
  std::string fontName_;
  SharedList<char> url_;
  std::string target_;
  std::string imageTag_;
};

}  // namespace lirra
