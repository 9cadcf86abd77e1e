#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <memory>
#include <stdexcept>

#include "movie_builder/font.h"

namespace lirra::build {
namespace {

std::string FindFontFile(const std::string& pattern) {
  using Pattern = std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)>;
  const Pattern wanted(FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str())), FcPatternDestroy);
  if (!wanted) return "";
  FcConfigSubstitute(nullptr, wanted.get(), FcMatchPattern);
  FcDefaultSubstitute(wanted.get());
  FcResult result{};
  const Pattern match(FcFontMatch(nullptr, wanted.get(), &result), FcPatternDestroy);
  FcChar8* path = nullptr;
  if (!match || FcPatternGetString(match.get(), FC_FILE, 0, &path) != FcResultMatch) return "";
  return reinterpret_cast<const char*>(path);
}

// Draws a FreeType outline, whose y grows upward, into a shape.
struct OutlineTracer {
  static OutlineTracer& From(void* user) { return *static_cast<OutlineTracer*>(user); }

  static int Move(const FT_Vector* to, void* user) {
    OutlineTracer& self = From(user);
    self.shape.MoveTo(to->x * self.scale, -to->y * self.scale);
    self.pen = *to;
    return 0;
  }

  static int Line(const FT_Vector* to, void* user) {
    OutlineTracer& self = From(user);
    self.shape.LineTo(to->x * self.scale, -to->y * self.scale);
    self.pen = *to;
    return 0;
  }

  static int Conic(const FT_Vector* control, const FT_Vector* to, void* user) {
    OutlineTracer& self = From(user);
    self.shape.CurveTo(control->x * self.scale, -control->y * self.scale, to->x * self.scale,
                       -to->y * self.scale);
    self.pen = *to;
    return 0;
  }

  // Two quadratic curves that keep the tangents at both ends.
  static int Cubic(const FT_Vector* first, const FT_Vector* second, const FT_Vector* to, void* user) {
    const FT_Vector from = From(user).pen;
    const FT_Vector near{(from.x + 3 * first->x) / 4, (from.y + 3 * first->y) / 4};
    const FT_Vector far{(to->x + 3 * second->x) / 4, (to->y + 3 * second->y) / 4};
    const FT_Vector middle{(near.x + far.x) / 2, (near.y + far.y) / 2};
    Conic(&near, &middle, user);
    return Conic(&far, to, user);
  }

  double scale;
  Shape shape = Shape();
  FT_Vector pen{};
};

void CopyGlyphs(FT_Face face, std::u16string_view characters, double scale, Font& font) {
  static constexpr FT_Outline_Funcs kSteps{OutlineTracer::Move, OutlineTracer::Line, OutlineTracer::Conic,
                                           OutlineTracer::Cubic};
  for (char16_t code : characters) {
    if (FT_Load_Char(face, code, FT_LOAD_NO_SCALE) != 0) continue;
    OutlineTracer tracer{scale};
    FT_Outline_Decompose(&face->glyph->outline, &kSteps, &tracer);
    font.glyphs[code] = {tracer.shape, face->glyph->advance.x * scale};
    for (char16_t next : characters) {
      FT_Vector kerning{};
      FT_Get_Kerning(face, FT_Get_Char_Index(face, code), FT_Get_Char_Index(face, next), FT_KERNING_UNSCALED,
                     &kerning);
      if (kerning.x != 0) font.kerning[{code, next}] = kerning.x * scale;
    }
  }
}

}  // namespace

Font Font::Installed(const std::string& pattern, std::u16string_view characters) {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) throw std::runtime_error("cannot start FreeType");
  // The library takes its faces with it.
  const std::unique_ptr<FT_LibraryRec_, decltype(&FT_Done_FreeType)> owner(library, FT_Done_FreeType);
  FT_Face face = nullptr;
  if (FT_New_Face(library, FindFontFile(pattern).c_str(), 0, &face) != 0 || !FT_IS_SCALABLE(face)) {
    throw std::runtime_error("no outline font is installed for " + pattern);
  }

  std::u16string printable;
  for (char16_t code = u' '; code <= u'~'; ++code) printable += code;
  const double scale = static_cast<double>(kEmSize) / face->units_per_EM;
  Font font{.name = face->family_name,
            .isBold = (face->style_flags & FT_STYLE_FLAG_BOLD) != 0,
            .isItalic = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0,
            .ascent = face->ascender * scale,
            .descent = -face->descender * scale,
            .leading = (face->height - face->ascender + face->descender) * scale};
  CopyGlyphs(face, characters.empty() ? printable : characters, scale, font);
  return font;
}

}  // namespace lirra::build
