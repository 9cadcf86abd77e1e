// Setting a variable, and keeping the text fields that show one up to date.
#include <algorithm>
#include <vector>

#include "debugger/debugger_client.h"
#include "player/movie/movie.h"
#include "player/player.h"
#include "render/display_object.h"
#include "script/lookup/scope_objects.h"
#include "script/objects/accessor_entry.h"
#include "script/objects/sandbox.h"
#include "script/objects/script_object.h"
#include "text/text_field.h"

namespace lirra {
namespace {

bool MayWriteVariables(const Player& player, const ScriptObject& object) {
  return Sandbox::CanAccessObject(player, object, true);
}

bool InheritsAccessor(Player& player, const ScriptObject& object, ScriptValue name) {
  int links = 0;
  for (const ScriptObject* prototype = &object; prototype->CachedPrototype();) {
    if (!(prototype = prototype->GetPrototype())) break;
    if (++links > kPrototypeWalkLimit) {
      player.ReportStackOverflow(DebugNotice::LookupLimit);
      break;
    }
    const AccessorEntry* entry = prototype->FindAccessor(name, player.scopeMovie->caseSensitive);
    if (entry && entry->HasAccessor() && prototype->FindSlot(name)) return true;
  }
  return false;
}

// False when the variable is not this object's and `takesNewNames` is not set.
bool OfferVariable(Player& player, ScriptObject& object, ScriptValue name, ScriptValue value,
                   bool takesNewNames) {
  if (!MayWriteVariables(player, object)) return false;
  if (!player.bindings.IsEmpty() && player.ScrollThroughVariable(object, name, value)) return true;
  if (const std::optional<ClipProperty> property = player.ClipPropertyIndex(name)) {
    if (Timeline* clip = player.LegacyRulesInForce() ? nullptr : object.GetTimeline()) {
      player.SetClipPropertyValue(clip, *property, value);
      return true;
    }
  }
  if (!takesNewNames && !object.FindSlot(name) && !InheritsAccessor(player, object, name)) return false;
  object.SetMember(name, value);
  return true;
}

void UpdateBoundTextFields(Player& player, std::string_view path, ScriptValue value) {
  if (player.bindings.Fields(path).empty()) return;
  const std::string text = player.ValueToText(value);
  // By index, since a field's new text may place and remove others.
  for (size_t i = 0; i < player.bindings.Fields(path).size(); ++i) {
    TextField& field = *player.bindings.Fields(path)[i];
    field.SetText(text, true);
    if (DisplayObject* object = field.GetDisplayObject()) object->Invalidate();
  }
}

}  // namespace

void Player::SetVariable(Timeline* timeline, ScriptValue nameAtom, ScriptValue value) {
  std::optional<std::string> path;
  if (SplitVariablePath(nameAtom) != std::string::npos) {
    path = nameAtom.ToCString();
    const size_t separator = FindPathSeparator(*path);
    nameAtom = InternInScope(std::string_view(*path).substr(separator + 1));
    path = path->substr(0, separator);
  }

  const ScopeObjects scope(*this, timeline);
  for (size_t i = 0; i < scope.size(); ++i) {
    ScriptObject* object = path ? LookupPath(scope[i], *path) : scope[i];
    // A new variable lands on the target, which is the last but one in the chain.
    if (object && OfferVariable(*this, *object, nameAtom, value, i + 2 >= scope.size())) return;
  }
}

void Player::SetVariableText(Timeline* timeline, std::string_view name, std::string_view text) {
  const int version =
      timeline && timeline->movie ? timeline->movie->ContentVersion() : CurrentContentVersion();
  SetVariable(timeline, InternInScope(name), ScriptValue::FromCString(gc, text, version));
}

bool Player::ScrollThroughVariable(const ScriptObject& box, ScriptValue nameAtom, ScriptValue line) {
  const ScriptValue pathAtom = box.Ext().variableName;
  if (!pathAtom.IsAtom() || !ScriptValue::NamesEqual(nameAtom, names.scroll, scopeMovie->caseSensitive))
    return false;
  const std::string path = pathAtom.ToCString();
  if (!bindings.FirstField(path)) return false;

  const int32_t topLine = line.ToInt32(*this) - 1;
  RemoveNamedEntry(pathAtom);
  if (TextField* field = bindings.FirstField(path)) {
    field->SetScrollLine(topLine);
    if (DisplayObject* object = field->GetDisplayObject()) object->Invalidate();
  }
  return true;
}

void Player::ReleaseNamedEntries() {
  if (bindings.updating) return;
  bindings.updating = true;
  // What the conversions change meanwhile waits for the next time.
  for (const auto& [path, value] : bindings.TakeChanges()) UpdateBoundTextFields(*this, path, value);
  if (const DisplayObject* focused = focus.textFocus.Get(); focused && focused->EditText()) {
    focused->EditText()->DragAutoScroll();
  }
  bindings.updating = false;
}

void Player::RemoveNamedEntry(ScriptValue pathAtom) {
  const std::string path = pathAtom.ToCString();
  if (const std::optional<ScriptValue> value = bindings.TakeChange(path))
    UpdateBoundTextFields(*this, path, *value);
}

}  // namespace lirra
