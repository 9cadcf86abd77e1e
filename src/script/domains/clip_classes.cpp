// A clip that has just been placed gets its class, its initial members and its constructor's run.
#include "net/security/security_scope.h"
#include "player/display/display.h"
#include "player/movie/character_record.h"
#include "render/display_object.h"
#include "script/objects/atom_map.h"
#include "script/objects/running_rules.h"

namespace lirra {
namespace {

ScriptObject* RegisteredClassOf(Player& player, const CharacterRecord& character) {
  if (!character.exportName || !player.currentContext) return nullptr;
  const ScriptValue symbol = player.InternInScope(*character.exportName);
  const CountedValue* constructor =
      player.currentContext->ClassRegistry().Find(symbol, Running::IsCaseSensitive(player));
  return constructor ? constructor->Get().ObjectOrNull() : nullptr;
}

// Only what scripts can name is worth a constructor's run.
ScriptObject* BuiltinClassOf(Player& player, const DisplayObject& object) {
  const std::string_view name = object.Is(CharacterType::Button)     ? "Button"
                                : object.Is(CharacterType::EditText) ? "TextField"
                                : object.Is(CharacterType::Video)    ? "Video"
                                                                     : "";
  const ScriptObject* global = !name.empty() && object.Name().IsAtom() ? player.GetGlobalObject() : nullptr;
  return global ? global->GetOwn(name).value_or(ScriptValue()).ObjectOrNull() : nullptr;
}

}  // namespace

void Player::InitClipClasses(Timeline& clip) {
  const DisplayObject* placed = clip.displayObject;
  if (!placed || !placed->character) return;
  ScriptObject& object = EnsureScriptObject(clip);
  const SecurityScope scope(*this, object.Domain());
  const bool isSprite = placed->IsSprite();
  ScriptObject* constructor =
      isSprite ? RegisteredClassOf(*this, *placed->character) : BuiltinClassOf(*this, *placed);
  if (!constructor) {
    if (isSprite) AttachClassPrototype(object, names.movieClipClass);
    clip.RunConstructEvent();
    return ApplyInitObject(clip);
  }

  Invoke({.thisObject = &object,
          .function = constructor,
          .clip = &clip,
          .construct = true,
          .constructEvent = true});
  // The placement could not know of an "onLoad" that comes with the class.
  if (isSprite && !clip.IsDisposed() && !clip.clipActions.HasRecords() &&
      (object.EventMask() & EventBits(ClipEvent::Load))) {
    display->actions.normal.AppendEvent(*this, ClipEvent::Load, clip);
  }
}

void Player::ApplyInitObject(Timeline& clip) {
  const ScriptObject* source = clip.initObject;
  if (!source) return;
  clip.initObject = nullptr;
  ScriptObject& object = EnsureScriptObject(clip);
  source->ForEachSlot([&](const PropertySlot& slot) {
    if (slot.Has(SlotFlags::DontEnum)) return;
    if (const std::optional<ClipProperty> property = ClipPropertyIndex(slot.Name())) {
      SetClipPropertyValue(&clip, *property, slot.Value());
    } else {
      object.SetMember(slot.Name(), slot.Value());
    }
  });
}

}  // namespace lirra
