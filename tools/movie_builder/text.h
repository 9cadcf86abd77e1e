// Static texts, which are runs of positioned glyphs, and the definitions of text fields.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "movie_builder/font.h"

namespace lirra::build {

class StaticText {
 public:
  // (x, y) is the start of the baseline.
  struct Style {
    double size = 12;
    Color color;
    double x = 0, y = 0;
    bool keepsColor = false;  // The record leaves out its color, and keeps the one before it.
  };

  explicit StaticText(const Matrix& matrix = {}, TagCode tag = TagCode::StaticTextAlpha)
      : matrix_(matrix), tag_(tag) {}

  // `font` is the one that was defined as `fontId`.
  StaticText& Add(Id fontId, const Font& font, std::u16string_view text, const Style& style);

  TagCode Tag() const { return tag_; }
  void Write(Writer& out) const;

 private:
  struct Entry {
    int glyph;
    int32_t advance;
  };
  struct Run {
    Id font;
    Style style;
    std::vector<Entry> entries;
  };

  void Cover(const Box& box);

  Matrix matrix_;
  TagCode tag_;
  std::optional<Box> bounds_;
  std::vector<Run> runs_;
};

struct EditText {
  enum class Align : uint8_t { Left, Right, Center, Justify };
  struct Layout {
    Align align = Align::Left;
    double leftMargin = 0, rightMargin = 0, indent = 0, leading = 0;
  };

  TagCode Tag() const { return TagCode::TextField; }
  void Write(Writer& out) const;

  Box bounds = {0, 0, 100, 20};
  std::optional<std::string> text;  // the bytes as they are stored
  std::string variable;
  std::optional<Id> font;
  double size = 12;
  std::optional<Color> color;
  std::optional<uint16_t> maxChars;
  std::optional<Layout> layout;
  bool embedsFonts = false;
  bool isHtml = false;
  bool isMultiline = false;
  bool wrapsWords = false;
  bool isReadOnly = false;
  bool isSelectable = true;
  bool isPassword = false;
  bool hasBorder = false;
  bool autoSizes = false;
  bool wasStatic = false;
};

// The choice of renderer for a static text or a field.
struct TextRendering {
  bool isAdvanced = true;
  int gridFit = 0;
  double thickness = 0, sharpness = 0;
};

}  // namespace lirra::build
