// A movie of one text field, named "f", in a font that makes layout easy to predict: every glyph is a solid
// block 10 pixels wide, 15 above the baseline, on a line of 20. The field's text begins at the pixel (2, 2).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "movie_builder/movie.h"
#include "player/input/key_event.h"
#include "support/test_player.h"
#include "text/text_field.h"

namespace lirra {

struct FieldSetup {
  int version = 8;
  int columns = 10;
  int rows = 3;
  bool html = false;
  bool wrap = true;
  // Changes the definitions, or adds to the first frame, before the field is placed.
  std::function<void(build::Font&)> font;
  std::function<void(build::EditText&)> field;
  std::function<void(build::Movie&)> movie;
  // How the field's glyphs are drawn, when not as outlines.
  std::optional<build::TextRendering> rendering;
};

class FieldStage : public TestPlayer {
 public:
  static constexpr int kColumnTwips = 200;
  static constexpr int kRowTwips = 400;

  explicit FieldStage(const FieldSetup& setup = {});
  static build::Movie MakeMovie(const FieldSetup& setup);

  DisplayObject& Object();
  TextField& Field();
  // As the "htmlText" of a script does it.
  void Set(std::string_view text);
  // The lines in UTF-8, with '|' between them.
  std::string Lines();
  std::string PlainText() { return Field().GetPlainText({0, Field().Length()}, "\n"); }
  // In twips from the start of the text.
  int X(int line, int offset);

  // The pixel at the left edge of a character's cell, halfway down.
  static Point At(int column, int row = 0) { return {2 + column * 10, 2 + row * 20 + 10}; }
  void Click(Point point);
  void Focus();
  void Type(std::string_view bytes);
  void Press(SpecialKey key, bool shift = false, bool control = false);
};

}  // namespace lirra
