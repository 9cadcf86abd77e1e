#include "text/focus_text_state.h"

#include "player/player.h"
#include "render/display_object.h"
#include "text/text_field.h"

namespace lirra {

void FocusTextState::Capture(Player& player) {
  const TextField* field = player.FocusedField();
  if (!field) return Clear();
  DisplayObject& focused = *field->GetDisplayObject();
  *this = {&focused,       focused.character,   focused.depth,    field->VariablePath(),    field->Anchor(),
           field->Caret(), field->ScrollLine(), field->HScroll(), field->IsMouseSelecting()};
}

bool FocusTextState::Names(const DisplayObject& candidate) const {
  return !object && character == candidate.character && depth == candidate.depth;
}

}  // namespace lirra
