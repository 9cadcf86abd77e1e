#include "movie_builder/font.h"

#include <cmath>
#include <iterator>
#include <stdexcept>

#include "movie_builder/writer.h"

namespace lirra::build {
namespace {

// The units of the font's tag for one of ours.
int UnitScale(const Font& font) { return font.tag == TagCode::Font75 ? kTwipsPerPixel : 1; }

void WriteCode(Writer& out, const Font& font, char16_t code) {
  font.hasWideCodes ? out.U16(code) : out.U8(code);
}

void WriteLayout(Writer& out, const Font& font) {
  const auto writeUnits = [&](double value) { out.U16(std::lround(value * UnitScale(font))); };
  const double toPixels = static_cast<double>(UnitScale(font)) / kTwipsPerPixel;
  for (double metric : {font.ascent, font.descent, font.leading}) writeUnits(metric);
  for (const auto& [code, glyph] : font.glyphs) writeUnits(glyph.advance);
  for (const auto& [code, glyph] : font.glyphs) {
    const Box box = glyph.outline.Bounds();
    out.Put(Box{box.left * toPixels, box.top * toPixels, box.right * toPixels, box.bottom * toPixels});
  }
  out.U16(font.kerning.size());
  for (const auto& [pair, adjustment] : font.kerning) {
    WriteCode(out, font, pair.first);
    WriteCode(out, font, pair.second);
    writeUnits(adjustment);
  }
}

}  // namespace

Font Font::Blocks(std::string name, std::u16string_view characters, double advance) {
  Font font{.name = std::move(name)};
  for (char16_t code : characters) {
    font.glyphs[code] = {code == u' ' ? Shape() : Shape().AddRectangle({0, -font.ascent, advance, 0}),
                         advance};
  }
  return font;
}

int Font::IndexOf(char16_t code) const {
  const auto glyph = glyphs.find(code);
  if (glyph == glyphs.end())
    throw std::invalid_argument(name + " has no glyph for code " + std::to_string(code));
  return static_cast<int>(std::distance(glyphs.begin(), glyph));
}

void Font::Write(Writer& out) const {
  const bool isFirstForm = tag == TagCode::Font;
  Writer outlines;
  std::vector<size_t> offsets;
  for (const auto& [code, glyph] : glyphs) {
    offsets.push_back(outlines.Size());
    glyph.outline.WriteGlyph(outlines, static_cast<double>(UnitScale(*this)) / kTwipsPerPixel);
  }
  if (!isFirstForm) offsets.push_back(outlines.Size());
  const bool isWide = !isFirstForm && (hasWideOffsets || outlines.Size() + 2 * offsets.size() > UINT16_MAX);

  if (!isFirstForm) {
    out.Flags({hasLayout, false, isSmallText, false, isWide, hasWideCodes, isItalic, isBold});
    out.U8(language).U8(name.size()).Chars(name).U16(glyphs.size());
  }
  for (size_t offset : offsets)
    isWide ? out.U32(offset + 4 * offsets.size()) : out.U16(offset + 2 * offsets.size());
  out.Append(outlines);
  if (isFirstForm) return;
  for (const auto& [code, glyph] : glyphs) WriteCode(out, *this, code);
  if (hasLayout) WriteLayout(out, *this);
}

void Font::WriteDetails(Writer& out, TagCode detailsTag) const {
  out.U8(name.size())
      .Chars(name)
      .Flags({false, false, isSmallText, false, false, isItalic, isBold, hasWideCodes});
  if (detailsTag == TagCode::FontDetails62) out.U8(language);
  for (const auto& [code, glyph] : glyphs) WriteCode(out, *this, code);
}

}  // namespace lirra::build
