#include "support/field_stage.h"

#include "foundation/text/utf8.h"
#include "player/movie/movie.h"
#include "render/display_object.h"

namespace lirra {

build::Movie FieldStage::MakeMovie(const FieldSetup& setup) {
  std::u16string characters = u"\u00A0\u2022\u3002\u300C\u6F22";
  for (char16_t code = u' '; code <= u'~'; ++code) characters += code;
  build::Font font = build::Font::Blocks("Blocks", characters, build::Font::kEmSize / 2);
  if (setup.font) setup.font(font);

  build::Movie movie({.version = setup.version, .width = 200, .height = 200});
  build::EditText field{.bounds = {0, 0, setup.columns * 10 + 4.0, setup.rows * 20 + 4.0},
                        .font = movie.Define(font),
                        .size = 20,
                        .embedsFonts = true,
                        .isHtml = setup.html,
                        .isMultiline = true,
                        .wrapsWords = setup.wrap};
  if (setup.field) setup.field(field);
  const build::Id id = movie.Define(field);
  if (setup.rendering) movie.RenderText(id, *setup.rendering);
  if (setup.movie) setup.movie(movie);
  movie.Place(1, id, {.name = "f"});
  return movie;
}

FieldStage::FieldStage(const FieldSetup& setup) {
  Play(MakeMovie(setup));
  Field().UpdateTransform();
}

DisplayObject& FieldStage::Object() { return *rootMovie->displayObject->ChildAtDepth(1); }

TextField& FieldStage::Field() { return *Object().EditText(); }

void FieldStage::Set(std::string_view text) {
  Field().SetText(text, true);
  Field().MarkChanged();
}

std::string FieldStage::Lines() {
  std::string text;
  for (int line = 0; line < Field().Storage().LineCount(); ++line) {
    if (line > 0) text += '|';
    for (const TextChar c : Field().Storage().Line(line).chars) Utf8::AppendUnit(text, c.code);
  }
  return text;
}

int FieldStage::X(int line, int offset) {
  return static_cast<int>(Field().Layout().CharX({line, offset})) - kFieldGutter;
}

void FieldStage::Click(Point point) {
  OnMouseMove(point);
  OnMouseDown(point);
  OnMouseUp(point);
}

void FieldStage::Focus() { SetTextFocus(&Object()); }

void FieldStage::Type(std::string_view bytes) {
  for (const uint8_t byte : bytes) DispatchButtonKey(KeyEvent::Character(byte));
}

void FieldStage::Press(SpecialKey key, bool shift, bool control) {
  DispatchButtonKey({.code = static_cast<int32_t>(key), .special = true, .shift = shift, .control = control});
}

}  // namespace lirra
