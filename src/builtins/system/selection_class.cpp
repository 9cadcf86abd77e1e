// Selection: the keyboard focus, and the selection of the text field that has it.
#include <optional>
#include <string>

#include "builtins/native_dispatch.h"
#include "player/display/display.h"
#include "player/movie/character_record.h"
#include "player/movie/movie.h"
#include "player/player.h"
#include "render/display_object.h"
#include "script/objects/native_call.h"
#include "text/text_field.h"

namespace lirra {
namespace {

enum class SelectionMethod { GetBeginIndex, GetEndIndex, GetCaretIndex, GetFocus, SetFocus, SetSelection };

constexpr int kNoSelection = -1;

// Before version 6 only clips have paths, so a field goes by its variable.
std::optional<std::string> PathOfFocused(Player& player, const DisplayObject& object) {
  if (object.ContentVersion() >= 6 && object.Name().IsNonEmptyAtom() && object.OwnTimeline()) {
    return player.GetTargetPath(object.OwnTimeline(), PathSyntax::Dot);
  }
  const std::string path = object.EditText() ? object.EditText()->VariablePath() : "";
  if (path.empty()) return std::nullopt;
  const TargetVariable bound = player.SplitTargetVariable(path, player.rootMovie);
  return player.GetTargetPath(bound.clip, PathSyntax::Dot) + '.' + std::string(bound.variable);
}

// What stands in for the focus while its frame shows around nothing that has it.
const DisplayObject* ClipBehindFocusFrame(const Display& display) {
  const DisplayObject* object = display.focusBounds.IsEmpty() ? nullptr : display.trackedButton.object;
  while (object && (object = object->NextSibling()) && object->character) {
    if (object->IsSprite()) return object;
  }
  return nullptr;
}

void SelectionGetFocus(NativeCall& call) {
  Player& player = call.player;
  const DisplayObject* object = player.focus.object.Get();
  std::optional<std::string> path;
  if (object) {
    path = PathOfFocused(player, *object);
  } else if ((object = ClipBehindFocusFrame(*player.display))) {
    path = player.GetTargetPath(object->OwnTimeline(), PathSyntax::Dot);
  }
  call.Return(path ? ScriptValue::FromCString(player.gc, *path, object->ContentVersion()) : ScriptValue::Null());
}

DisplayObject* FirstButtonIn(DisplayObject& root) {
  for (DisplayObject* object = &root;;) {
    if (object->Is(CharacterType::Button)) return object;
    DisplayObject* next = object->FirstChild();
    for (; !next && object != &root; object = object->Parent()) next = object->NextSibling();
    if (!next) return nullptr;
    object = next;
  }
}

DisplayObject* FocusTakerFor(DisplayObject& object) {
  if (object.Is(CharacterType::EditText) || object.Is(CharacterType::Button)) return &object;
  if (object.ContentVersion() < 6) return FirstButtonIn(object);
  const bool takes = object.IsSprite() && (object.HasEventMaskBits() || object.GetScriptFlag("focusEnabled", false));
  return takes && !object.IsRemoved() ? &object : nullptr;
}

// The text names a clip, or else the variable of a field.
DisplayObject* FindFocusTaker(Player& player, Timeline* from, const std::string& text) {
  if (const Timeline* clip = player.FindTargetChecked(from, text)) {
    return clip->displayObject ? FocusTakerFor(*clip->displayObject) : nullptr;
  }
  const TextField* field = player.bindings.FirstField(player.AbsoluteVariablePath(from, text));
  return field ? field->GetDisplayObject() : nullptr;
}

bool SelectionSetFocus(const NativeCall& call) {
  Player& player = call.player;
  const bool clears = call.Arg(0).IsNullOrUndefined();
  DisplayObject* object = clears ? nullptr : FindFocusTaker(player, call.clip, call.Text(0));
  if (!clears && !object) return false;
  player.SetFocusObject(object);
  const bool moved = clears || player.HasFocus();
  if (moved && player.keyboard.sendingKeyDown) player.keyboard.scriptMovedFocus = true;
  return moved;
}

void SelectionSetSelection(const NativeCall& call) {
  if (call.Count() != 2) return;
  const int32_t begin = call.Int(0);
  const int32_t end = call.Int(1);
  if (TextField* field = call.player.FocusedField()) field->SetSelection(begin, end);
}

}  // namespace

void NativeSelection(NativeCall& call) {
  const TextField* field = call.player.FocusedField();
  switch (call.Method<SelectionMethod>()) {
    case SelectionMethod::GetBeginIndex: return call.Return(field ? field->Selection().begin : kNoSelection);
    case SelectionMethod::GetEndIndex: return call.Return(field ? field->Selection().end : kNoSelection);
    case SelectionMethod::GetCaretIndex: return call.Return(field ? field->Caret() : kNoSelection);
    case SelectionMethod::GetFocus: return SelectionGetFocus(call);
    case SelectionMethod::SetFocus: return call.Return(call.Count() == 1 && SelectionSetFocus(call));
    case SelectionMethod::SetSelection: return SelectionSetSelection(call);
  }
}

}  // namespace lirra
