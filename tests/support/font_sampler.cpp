#include "support/font_sampler.h"

namespace lirra {
namespace {

build::Font SampledFont() {
  build::Font font = build::Font::Blocks("Sampled", u"AB", 600);
  font.glyphs[u'B'].outline = build::Shape().AddCircle(300, -300, 280);
  font.kerning[{u'A', u'B'}] = -50;
  return font;
}

}  // namespace

FontTags FontTags::Sample() {
  build::Writer font;
  SampledFont().Write(font);
  build::Writer zones;
  zones.U8(0);
  for (int glyph = 0; glyph < 2; ++glyph) zones.U8(2).U32(0).U32(0x43004200).U8(3);
  return {font.Data(), zones.Data()};
}

build::Movie FontSamplerMovie(const FontTags& tags) {
  build::Movie movie;
  const build::Id font = movie.NewId();
  movie.Raw(TagCode::Font48, build::Writer().U16(font).Append(tags.font).Data());
  movie.Raw(TagCode::GlyphZones, build::Writer().U16(font).Append(tags.zones).Data());
  int depth = 0;
  for (const bool advanced : {false, true}) {
    for (const double size : {9, 30}) {
      build::EditText field;
      field.bounds = {10, 10, 100, 60};
      field.font = font;
      field.size = size;
      field.text = "<font kerning='1'>ABBA</font>";
      field.isHtml = field.embedsFonts = true;
      const build::StaticText text = build::StaticText().Add(font, SampledFont(), u"AB", {size, {}, 20, 90});
      for (const build::Id id : {movie.Define(field), movie.Define(text)})
        movie.RenderText(id, {advanced, 1}).Place(++depth, id);
    }
  }
  movie.Place(++depth, movie.Define(build::Shape::Rectangle({0, 0, 5, 5}, 0xFF0000)));
  return movie;
}

}  // namespace lirra
