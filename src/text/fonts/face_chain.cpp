#include "text/fonts/face_chain.h"

#include "text/fonts/font_face.h"
#include "text/fonts/fontconfig_handles.h"

namespace lirra {
namespace {

const char* LanguageTagOf(FontLanguage language) {
  switch (language) {
    case FontLanguage::Japanese: return "ja";
    case FontLanguage::Korean: return "ko";
    case FontLanguage::SimplifiedChinese: return "zh-cn";
    case FontLanguage::TraditionalChinese: return "zh-tw";
    default: return nullptr;
  }
}

FontconfigPtr<FcPattern> PatternFor(const FaceRequest& request) {
  FontconfigPtr<FcPattern> pattern = NewOutlinePattern();
  if (!request.family.empty()) AddPatternText(*pattern, FC_FAMILY, request.family);
  if (!request.genericFamily.empty()) AddPatternText(*pattern, FC_FAMILY, std::string(request.genericFamily));
  if (const char* language = LanguageTagOf(request.language)) AddPatternText(*pattern, FC_LANG, language);
  FcPatternAddInteger(pattern.get(), FC_WEIGHT, request.bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern.get(), FC_SLANT, request.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  return pattern;
}

std::shared_ptr<FontFace> OpenFaceOf(const FcPattern& font) {
  const char* path = PatternText(font, FC_FILE);
  return path ? FontFace::Open(path, PatternInteger(font, FC_INDEX)) : nullptr;
}

bool CoversCharacter(const FcPattern& font, char32_t character) {
  FcCharSet* characters = nullptr;
  FcPatternGetCharSet(&font, FC_CHARSET, 0, &characters);
  return characters && FcCharSetHasChar(characters, character);
}

}  // namespace

struct FaceChain::Fallbacks {
  FontconfigPtr<FcPattern> pattern;
  FontconfigPtr<FcFontSet> fonts{};  // Sorting them all is slow, and most text never needs it.
  std::vector<std::shared_ptr<FontFace>> faces{};

  void Sort() {
    if (fonts) return;
    FcResult result;
    fonts.reset(FcFontSort(nullptr, pattern.get(), FcTrue, nullptr, &result));
    faces.resize(fonts ? fonts->nfont : 0);
  }
};

FaceChain::FaceChain(const FaceRequest& request)
    : bold(request.bold), italic(request.italic), fallbacks_(new Fallbacks{PatternFor(request)}) {
  FcResult result;
  const FontconfigPtr<FcPattern> best(FcFontMatch(nullptr, fallbacks_->pattern.get(), &result));
  if (best) main_ = OpenFaceOf(*best);
}

FaceChain::~FaceChain() = default;

FaceGlyph FaceChain::Find(char32_t character) {
  if (const uint32_t index = main_ ? main_->GlyphIndex(character) : 0) return {main_.get(), index};
  fallbacks_->Sort();
  for (size_t i = 0; i < fallbacks_->faces.size(); ++i) {
    const FcPattern& font = *fallbacks_->fonts->fonts[i];
    if (!CoversCharacter(font, character)) continue;
    std::shared_ptr<FontFace>& face = fallbacks_->faces[i];
    if (!face) face = OpenFaceOf(font);
    if (const uint32_t index = face ? face->GlyphIndex(character) : 0) return {face.get(), index};
  }
  return {main_.get(), 0};
}

}  // namespace lirra
