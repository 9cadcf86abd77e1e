// What is asked of the system's fonts, and how the font names of movies become such a request.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lirra {

// The language byte of a font definition. It chooses the face when none of the named ones is installed.
enum class FontLanguage : uint8_t { None, Latin, Japanese, Korean, SimplifiedChinese, TraditionalChinese };

struct FaceRequest {
  std::string family;  // UTF-8.
  // "serif", "sans-serif" or "monospace": what stands in for a family that is missing.
  std::string_view genericFamily{};
  FontLanguage language = FontLanguage::None;
  bool bold = false;
  bool italic = false;

  auto operator<=>(const FaceRequest&) const = default;
};

// `names` is a generic name such as "_sans" or a comma-separated list of families, in the encoding of the
// content version. The first installed family wins.
FaceRequest ChooseFace(std::string_view names, FontLanguage language, int version);

}  // namespace lirra
