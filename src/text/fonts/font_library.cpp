#include "text/fonts/font_library.h"

#include <algorithm>

#include "foundation/text/text_encoding.h"
#include "text/fonts/face_chain.h"
#include "text/fonts/fontconfig_handles.h"
#include "text/fonts/system_font.h"

namespace lirra {
namespace {

constexpr size_t kMaxRememberedFamilies = 4096;
constexpr size_t kMaxOpenChains = 128;
constexpr size_t kMaxSizedFonts = 512;
constexpr size_t kMaxSystemGlyphBytes = 16 << 20;

FontconfigPtr<FcFontSet> ListFamilies(FcPattern& pattern) {
  const FontconfigPtr<FcObjectSet> wanted(FcObjectSetBuild(FC_FAMILY, nullptr));
  return FontconfigPtr<FcFontSet>(FcFontList(nullptr, &pattern, wanted.get()));
}

bool IsInstalledUnderName(const FcChar8* family) {
  const FontconfigPtr<FcPattern> pattern = NewOutlinePattern();
  FcPatternAddString(pattern.get(), FC_FAMILY, family);
  const FontconfigPtr<FcFontSet> fonts = ListFamilies(*pattern);
  return fonts && fonts->nfont > 0;
}

// A match always answers with some font, so it cannot tell. But the configuration binds the substitutes that
// have the same metrics strongly, and those that merely look alike weakly.
bool IsInstalledOrAliased(const std::string& family) {
  const FontconfigPtr<FcPattern> pattern = NewOutlinePattern();
  AddPatternText(*pattern, FC_FAMILY, family);
  FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
  FcValue name;
  FcValueBinding binding;
  for (int i = 0; FcPatternGetWithBinding(pattern.get(), FC_FAMILY, i, &name, &binding) == FcResultMatch;
       ++i) {
    if (binding != FcValueBindingWeak && name.type == FcTypeString && IsInstalledUnderName(name.u.s))
      return true;
  }
  return false;
}

}  // namespace

FontLibrary& FontLibrary::Shared() {
  static FontLibrary library;
  return library;
}

bool FontLibrary::HasFamily(std::string_view family) {
  if (const auto known = families_.find(family); known != families_.end()) return known->second;
  if (families_.size() == kMaxRememberedFamilies) families_.clear();
  const std::string name(family);
  return families_[name] = IsInstalledOrAliased(name);
}

std::shared_ptr<SystemFont> FontLibrary::GetFont(const FaceRequest& face, int pixelHeight, int pixelWidth) {
  ForgetFontsIfCrowded();
  const std::shared_ptr<FaceChain> chain = GetChain(face);
  std::shared_ptr<SystemFont>& font = fonts_[{chain.get(), pixelHeight, pixelWidth}];
  if (!font) font = std::make_shared<SystemFont>(chain, pixelHeight, pixelWidth);
  return font;
}

std::shared_ptr<FaceChain> FontLibrary::GetChain(const FaceRequest& face) {
  std::shared_ptr<FaceChain>& chain = chains_[face];
  if (!chain) chain = std::make_shared<FaceChain>(face);
  return chain;
}

// Only text that zooms or a movie that tries every name gets this far, and neither comes back to old fonts.
void FontLibrary::ForgetFontsIfCrowded() {
  if (chains_.size() >= kMaxOpenChains) chains_.clear();
  if (chains_.empty() || fonts_.size() >= kMaxSizedFonts || SystemFont::CachedBytes() > kMaxSystemGlyphBytes)
    fonts_.clear();
}

std::vector<std::string> FontLibrary::Families() {
  std::vector<std::string> families;
  const FontconfigPtr<FcFontSet> fonts = ListFamilies(*NewOutlinePattern());
  for (int i = 0; fonts && i < fonts->nfont; ++i) {
    // Names that begin with '@' are variants for vertical writing.
    const char* family = PatternText(*fonts->fonts[i], FC_FAMILY);
    if (family && *family != '@') families.emplace_back(family);
  }
  std::ranges::sort(families);
  families.erase(std::unique(families.begin(), families.end()), families.end());
  return families;
}

bool FontLibrary::UsesSubPixelSmoothing() {
  const FontconfigPtr<FcPattern> pattern = NewOutlinePattern();
  FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
  return PatternInteger(*pattern, FC_RGBA) == FC_RGBA_RGB;
}

std::vector<std::string> EnumerateFontFamilies(int version) {
  std::vector<std::string> families = FontLibrary::Families();
  for (std::string& family : families) family = Text::Utf8ToContentBytes(family, version);
  return families;
}

}  // namespace lirra
