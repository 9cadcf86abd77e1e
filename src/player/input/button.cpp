#include "player/input/button.h"

#include <optional>

#include "player/display/display.h"
#include "player/display/placement_record.h"
#include "player/input/button_records.h"
#include "player/movie/character_record.h"
#include "player/movie/movie.h"
#include "player/player.h"
#include "player/settings/platform_settings.h"
#include "script/objects/script_object.h"
#include "sound/event_channel.h"

namespace lirra {
namespace {

// In the order of the button's sound tag.
enum class ButtonSound { Leave, Enter, Press, Release, None };

struct TransitionEffect {
  ButtonState newState;
  ClipEvent event;
  ButtonSound sound;
};

// By ButtonTransition.
constexpr TransitionEffect kTransitionEffects[] = {
    {ButtonState::Over, ClipEvent::RollOver, ButtonSound::Enter},
    {ButtonState::Up, ClipEvent::RollOut, ButtonSound::Leave},
    {ButtonState::Down, ClipEvent::Press, ButtonSound::Press},
    {ButtonState::Over, ClipEvent::Release, ButtonSound::Release},
    {ButtonState::OutDown, ClipEvent::DragOut, ButtonSound::None},
    {ButtonState::Down, ClipEvent::DragOver, ButtonSound::None},
    {ButtonState::Up, ClipEvent::ReleaseOutside, ButtonSound::Leave},
    {ButtonState::Down, ClipEvent::DragOver, ButtonSound::Enter},
    {ButtonState::Up, ClipEvent::DragOut, ButtonSound::Leave},
};

const TransitionEffect& EffectOf(ButtonTransition transition) {
  return kTransitionEffects[static_cast<size_t>(transition)];
}

void PlaceButtonRecord(DisplayObject& button, const ButtonRecord& record) {
  PlacementRecord placement;
  placement.character = record.character;
  placement.depth = button.depth + record.layer;
  placement.matrix = record.matrix;
  placement.colorTransform = record.colorTransform;
  placement.blendMode = record.blendMode;
  if (record.filters) placement.filters = &*record.filters;
  button.GetDisplay().PlaceObject(button, placement);
}

void PlayButtonSound(DisplayObject& button, ButtonSound wanted) {
  const Movie* movie = button.character->GetMovie();
  if (wanted == ButtonSound::None || !movie || !button.timeline) return;
  MovieStream stream(button.character->As<ButtonCharacter>()->sounds.Bytes());
  uint16_t id = 0;
  SoundStart start;
  for (int slot = 0; slot <= static_cast<int>(wanted); ++slot) {
    id = stream.ReadU16();
    if (id != 0) start = stream.ReadSoundInfo();
  }
  CharacterRecord* record = id != 0 && !stream.Overran() ? movie->FindCharacter(id) : nullptr;
  EventChannel::Start(*button.timeline, record, start, button.ContentVersion());
}

void DoTransition(DisplayObject& button, ButtonTransition transition) {
  const TransitionEffect& effect = EffectOf(transition);
  if (button.IsSprite() && button.timeline) {
    button.timeline->clipActions.Dispatch(effect.event,
                                          {.dragOutShowsUp = transition == ButtonTransition::MenuDragOut});
  }
  if (!button.Is(CharacterType::Button)) return;

  Player& player = button.GetPlayer();
  ActionList& queue = button.GetDisplay().actions.normal;
  for (const ButtonAction& action : ButtonRecords::Actions(button.character)) {
    if (action.RunsOn(transition)) queue.Append(player, action.code, button.Parent()->timeline);
  }
  Timeline* own = button.OwnTimeline();
  if (own && own->scriptObject && (own->scriptObject->EventMask() & EventBits(effect.event))) {
    queue.AppendEvent(player, effect.event, *own);
  }
  PlayButtonSound(button, effect.sound);
}

// A menu item takes a press that began elsewhere, and gives it up when it is left.
std::optional<ButtonTransition> ChooseTransition(DisplayObject& button, ButtonState state, bool inside,
                                                 bool pressed) {
  using enum ButtonTransition;
  switch (state) {
    case ButtonState::Over:
      if (!inside) return RollOut;
      if (pressed) return Press;
      break;
    case ButtonState::Down:
      if (!inside) return button.TrackAsMenu() ? MenuDragOut : DragOut;
      if (!pressed) return Release;
      break;
    case ButtonState::OutDown:
      if (inside) return DragOver;
      if (!pressed) return ReleaseOutside;
      break;
    default:
      if (!pressed) return RollOver;
      if (button.TrackAsMenu()) return MenuDragOver;
  }
  return std::nullopt;
}

TrackedButton MemoryOf(DisplayObject& button, ButtonState state) {
  if (state == ButtonState::Up) return {};
  return {&button, state, button.Parent(), button.character, button.depth, button.Ext().ratio};
}

// Takes one transition, for the tracked button if there is one and otherwise for the target.
bool StepButtonMachine(Display& display, DisplayObject* target, bool pressed) {
  TrackedButton& tracked = display.trackedButton;
  if (!tracked.object) tracked = {};
  DisplayObject* button = tracked.object ? tracked.object : target;
  if (!button) return false;
  const std::optional<ButtonTransition> transition =
      ChooseTransition(*button, tracked.state, button == target, pressed);
  if (!transition) return false;

  // Reading a property may run a getter, and placing a state's children their constructors.
  const bool enabled = button->GetScriptFlag("enabled", true);
  if (button->IsRemoved() || (!enabled && tracked.object != button)) return false;
  const ButtonState state = enabled ? EffectOf(*transition).newState : ButtonState::Up;
  tracked = MemoryOf(*button, state);
  Button::SetState(*button, state);
  if (enabled) DoTransition(*button, *transition);
  return true;
}

}  // namespace

void Button::SetState(DisplayObject& button, ButtonState state) {
  const ButtonState before = button.buttonState;
  if (!button.Is(CharacterType::Button) || state == before) return;
  button.buttonState = state;
  ButtonRecords leaving(button.character);
  ButtonRecords arriving(button.character);
  while (const std::optional<ButtonRecord> record = leaving.Next()) {
    if (record->ShowsIn(before) && !record->ShowsIn(state)) {
      button.GetDisplay().RemoveAtDepth(button, button.depth + record->layer);
    }
  }
  while (const std::optional<ButtonRecord> record = arriving.Next()) {
    if (button.IsRemoved()) return;
    if (record->character && record->ShowsIn(state) && !record->ShowsIn(before))
      PlaceButtonRecord(button, *record);
  }
}

bool Button::Track(Display& display, DisplayObject* target, bool pressed) {
  if (!StepButtonMachine(display, target, pressed)) return false;
  // One move may leave a button and enter the next.
  if (target && !display.trackedButton.object) StepButtonMachine(display, target, pressed);
  return true;
}

bool Button::QueueKeyActions(DisplayObject& object, int32_t keyCode) {
  if (object.HasEventMaskBits())
    return object.timeline->clipActions.Dispatch(ClipEvent::KeyPress, {.keyCode = keyCode});
  if (!object.Is(CharacterType::Button)) return false;
  bool queued = false;
  for (const ButtonAction& action : ButtonRecords::Actions(object.character)) {
    if (!action.RunsOnKey(keyCode)) continue;
    object.GetDisplay().actions.normal.Append(object.GetPlayer(), action.code, object.ScopeMovie());
    queued = true;
  }
  return queued;
}

}  // namespace lirra
