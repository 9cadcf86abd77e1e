#include "text/fonts/font_request.h"

#include <algorithm>
#include <array>

#include "foundation/text/c_str.h"
#include "foundation/text/text_encoding.h"
#include "text/fonts/font_library.h"

namespace lirra {
namespace {

struct FaceChoice {
  std::string_view preferred;  // Taken when it is installed.
  std::string_view family;
  std::string_view genericFamily;
  FontLanguage language;
};

struct GenericFontName {
  std::string_view name;
  FaceChoice face;
};

constexpr FaceChoice kSerifFace{{}, "Times New Roman", "serif", FontLanguage::Latin};
constexpr std::array<GenericFontName, 6> kGenericFontNames{{
    {"_sans", {{}, "Arial", "sans-serif", FontLanguage::Latin}},
    {"_serif", kSerifFace},
    {"_typewriter", {{}, "Courier New", "monospace", FontLanguage::Latin}},
    {"_ゴシック", {"MS UI Gothic", "ＭＳ Ｐゴシック", "sans-serif", FontLanguage::Japanese}},
    {"_等幅", {{}, "ＭＳ ゴシック", "monospace", FontLanguage::Japanese}},
    {"_明朝", {{}, "ＭＳ Ｐ明朝", "serif", FontLanguage::Japanese}},
}};

FaceRequest RequestFor(const FaceChoice& choice, FontLanguage language) {
  const bool preferred = !choice.preferred.empty() && FontLibrary::Shared().HasFamily(choice.preferred);
  return {std::string(preferred ? choice.preferred : choice.family), choice.genericFamily,
          language > FontLanguage::Latin ? language : choice.language};
}

// The Japanese names are understood in both of their encodings, whatever the system's code page is.
const FaceChoice* FindGenericFace(std::string_view name) {
  if (!name.starts_with('_')) return nullptr;
  const std::string fromJapanese =
      Text::IsAscii(name) ? "" : Text::CodePageToUtf8(name, TextEncoding::Japanese);
  for (const GenericFontName& generic : kGenericFontNames) {
    if (CStr::EqualsNoCase(name, generic.name) || fromJapanese == generic.name) return &generic.face;
  }
  return nullptr;
}

std::string_view CutFamilyName(std::string_view name) {
  constexpr int kMaxCharacters = 31;
  int characters = 0;
  const auto end =
      std::ranges::find_if(name, [&](char c) { return (c & 0xC0) != 0x80 && ++characters > kMaxCharacters; });
  return name.substr(0, end - name.begin());
}

}  // namespace

FaceRequest ChooseFace(std::string_view names, FontLanguage language, int version) {
  if (const FaceChoice* generic = FindGenericFace(names)) return RequestFor(*generic, language);

  const std::string list =
      version < Text::kFirstUtf8Version ? Text::CodePageToUtf8(names) : std::string(names);
  std::string_view family;
  for (size_t start = 0, end; start < list.size(); start = end + 1) {
    end = std::min(list.find(',', start), list.size());
    if (end == start) continue;
    family = CutFamilyName(std::string_view(list).substr(start, end - start));
    if (FontLibrary::Shared().HasFamily(family)) return {std::string(family), {}, language};
  }

  switch (language) {
    case FontLanguage::Latin: return RequestFor(kSerifFace, language);
    case FontLanguage::Japanese:
      return RequestFor({"MS UI Gothic", "MS Pゴシック", "sans-serif", language}, language);
    case FontLanguage::Korean: return {"Batang", "serif", language};
    case FontLanguage::SimplifiedChinese:
    case FontLanguage::TraditionalChinese: return {"MS UI Gothic", "sans-serif", language};
    default: return {std::string(family)};
  }
}

}  // namespace lirra
