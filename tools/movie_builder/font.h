// Font characters. Outlines and metrics are given in units of which 1024 make an em, with y growing downward
// from the baseline, whatever finer units the font's tag stores.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "movie_builder/shape.h"

namespace lirra::build {

struct Font {
  static constexpr int kEmSize = 1024;

  struct Glyph {
    Shape outline;  // needs no styles
    double advance = 0;
  };

  // Each glyph but the space is a block that fills its advance from the baseline to the ascent, so the pixels
  // of a text are easy to predict.
  static Font Blocks(std::string name, std::u16string_view characters, double advance = kEmSize);
  // Takes outlines, metrics and kerning from the installed font that best matches a pattern such as
  // "DejaVu Sans:bold". Without characters, takes printable ASCII.
  static Font Installed(const std::string& pattern, std::u16string_view characters = {});

  int IndexOf(char16_t code) const;

  TagCode Tag() const { return tag; }
  void Write(Writer& out) const;
  // The body, after the font's id, of the tag that gives a first-form font its name and codes.
  void WriteDetails(Writer& out, TagCode detailsTag) const;

  std::string name;
  TagCode tag = TagCode::Font48;  // Font, Font48 or Font75
  bool isBold = false;
  bool isItalic = false;
  bool isSmallText = false;
  bool hasLayout = true;
  bool hasWideCodes = true;
  bool hasWideOffsets = false;  // also chosen when the outlines need them
  uint8_t language = 1;
  double ascent = 768, descent = 256, leading = 0;
  std::map<char16_t, Glyph> glyphs;
  std::map<std::pair<char16_t, char16_t>, double> kerning;
};

}  // namespace lirra::build
