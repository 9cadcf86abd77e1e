#include "movie_builder/text.h"

#include <algorithm>

#include "movie_builder/writer.h"

namespace lirra::build {

StaticText& StaticText::Add(Id fontId, const Font& font, std::u16string_view text, const Style& style) {
  const double scale = style.size / Font::kEmSize;
  Run run{fontId, style};
  double x = style.x;
  for (char16_t code : text) {
    const int index = font.IndexOf(code);
    const Font::Glyph& glyph = font.glyphs.at(code);
    const Box box = glyph.outline.Bounds();
    Cover({x + box.left * scale, style.y + box.top * scale, x + box.right * scale,
           style.y + box.bottom * scale});
    run.entries.push_back({index, Twips(glyph.advance * scale)});
    x += static_cast<double>(run.entries.back().advance) / kTwipsPerPixel;
    if (run.entries.size() == UINT8_MAX) {
      runs_.push_back(run);
      run.entries.clear();
      run.style.x = x;
    }
  }
  runs_.push_back(std::move(run));
  return *this;
}

void StaticText::Cover(const Box& box) {
  for (double cornerX : {box.left, box.right}) {
    for (double cornerY : {box.top, box.bottom}) {
      const double x = matrix_.a * cornerX + matrix_.c * cornerY + matrix_.tx;
      const double y = matrix_.b * cornerX + matrix_.d * cornerY + matrix_.ty;
      const Box old = bounds_.value_or(Box{x, y, x, y});
      bounds_ =
          Box{std::min(old.left, x), std::min(old.top, y), std::max(old.right, x), std::max(old.bottom, y)};
    }
  }
}

void StaticText::Write(Writer& out) const {
  constexpr uint8_t kSetsFontColorAndPosition = 0x8F;
  constexpr uint8_t kSetsColor = 0x04;
  int glyphBits = 1, advanceBits = 1;
  for (const Run& run : runs_) {
    for (const Entry& entry : run.entries) {
      glyphBits = std::max(glyphBits, SignedWidth({entry.glyph}) - 1);
      advanceBits = std::max(advanceBits, SignedWidth({entry.advance}));
    }
  }
  out.Put(bounds_.value_or(Box())).Put(matrix_).U8(glyphBits).U8(advanceBits);
  for (const Run& run : runs_) {
    out.U8(run.style.keepsColor ? kSetsFontColorAndPosition & ~kSetsColor : kSetsFontColorAndPosition)
        .U16(run.font);
    if (!run.style.keepsColor) out.Put(run.style.color, tag_ == TagCode::StaticTextAlpha);
    out.U16(Twips(run.style.x)).U16(Twips(run.style.y)).U16(Twips(run.style.size)).U8(run.entries.size());
    for (const Entry& entry : run.entries) out.Bits(glyphBits, entry.glyph).Bits(advanceBits, entry.advance);
  }
  out.U8(0);
}

void EditText::Write(Writer& out) const {
  out.Put(bounds);
  out.Flags({text.has_value(), wrapsWords, isMultiline, isPassword, isReadOnly, color.has_value(),
             maxChars.has_value(), font.has_value()});
  out.Flags({false, autoSizes, layout.has_value(), !isSelectable, hasBorder, wasStatic, isHtml, embedsFonts});
  if (font) out.U16(*font).U16(Twips(size));
  if (color) out.Rgba(*color);
  if (maxChars) out.U16(*maxChars);
  if (layout) {
    out.U8(static_cast<uint8_t>(layout->align))
        .U16(Twips(layout->leftMargin))
        .U16(Twips(layout->rightMargin));
    out.U16(Twips(layout->indent)).U16(Twips(layout->leading));
  }
  out.Text(variable);
  if (text) out.Text(*text);
}

}  // namespace lirra::build
