// Shows any text as HTML in a field, edits it and draws it. The first byte chooses the content version and
// the field's options, the second where the edits fall.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "player/movie/movie.h"
#include "render/display_object.h"
#include "support/field_stage.h"
#include "support/isolated_player.h"

namespace {

using namespace lirra;

void CheckLines(const TextStorage& storage) {
  int length = 0;
  for (int index = 0; index < storage.LineCount(); ++index) {
    const TextLine& line = storage.Line(index);
    length += line.Count();
    const bool isLast = index + 1 == storage.LineCount();
    if (isLast ? line.EndsParagraph() : line.chars.empty()) std::abort();
    for (const TextChar c : line.Content()) {
      if (IsLineEnd(c.code)) std::abort();
    }
  }
  if (length != storage.Length()) std::abort();
}

build::Movie MakeFieldMovie(uint8_t choice) {
  return FieldStage::MakeMovie(
      {.version = 5 + (choice & 3),
       .columns = choice & 4 ? 0 : 12,
       .html = true,
       .wrap = (choice & 8) != 0,
       .field =
           [choice](build::EditText& field) {
             field.embedsFonts = !(choice & 16);
             field.autoSizes = choice & 32;
             field.isPassword = choice & 64;
           },
       .movie =
           [](build::Movie& movie) {
             const build::Id box = movie.Define(build::Shape::Rectangle({0, 0, 30, 20}, 0));
             movie.Export("s", movie.Define(build::Sprite().Place(1, box)));
           }});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  static const TestHome home;
  IsolatedPlayer player;
  player.Play(MakeFieldMovie(data[0]));
  TextField& field = *player.rootMovie->displayObject->FirstChild()->EditText();
  field.options.condenseWhite = data[0] & 128;
  field.SetText({reinterpret_cast<const char*>(data) + 2, size - 2}, true);
  CheckLines(field.Storage());

  field.SetSelection(data[1] & 15, data[1] >> 2);
  field.MarkChanged();
  player.Capture();
  field.InsertText("a b\n", TextSource::User);
  CheckLines(field.Storage());
  field.LinkAtPoint({data[1], data[1] & 63});
  field.EditCommand({.code = data[1] & 31, .special = true, .control = (data[1] & 32) != 0});
  field.SetText(field.GetText() + "x", true);
  CheckLines(field.Storage());
  player.RunFrames(1);
  return 0;
}
