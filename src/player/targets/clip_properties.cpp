// Reading and writing the built-in properties of clips, four of which are really settings of the player.
#include <algorithm>
#include <cmath>

#include "foundation/numbers/int_conversion.h"
#include "net/security/security_context.h"
#include "player/display/display.h"
#include "player/movie/character_record.h"
#include "player/movie/movie.h"
#include "player/player.h"
#include "player/targets/legacy_transform.h"
#include "render/display_object.h"
#include "script/objects/script_object.h"

namespace lirra {
namespace {

// ---- Reading ----

// Buttons and text fields have a timeline only to carry their script object.
bool LacksProperty(const Timeline& timeline, ClipProperty property) {
  const ScriptObject* object = timeline.scriptObject;
  if (!object || !(object->Is(NativeKind::TextField) || object->Is(NativeKind::Button))) return false;
  return property == ClipProperty::CurrentFrame || property == ClipProperty::TotalFrames ||
         property == ClipProperty::FramesLoaded || property == ClipProperty::DropTarget;
}

int FramesLoadedOf(const Timeline& timeline) {
  return timeline.IsMainTimeline() ? std::min(timeline.movie->framesLoaded.load(), timeline.frameCount)
                                   : timeline.frameCount;
}

int HighQualityNumber(const ViewState& view) {
  return view.quality != QualityLevel::High ? 0 : view.best ? 2 : 1;
}

ScriptValue FocusRectValue(const DisplayObject& object, int version) {
  const bool playerSetting = object.GetDisplay().showFocusRect;
  if (version < 6) return ScriptValue::FromSmallInt(playerSetting);
  if (object.Is(CharacterType::LevelRoot)) return ScriptValue::FromBool(playerSetting);
  const FocusRectSetting own = object.Ext().focusRect;
  return own == FocusRectSetting::FollowPlayer ? ScriptValue::Null()
                                               : ScriptValue::FromBool(own == FocusRectSetting::On);
}

std::string_view UrlOf(const DisplayObject& object) {
  const Movie* movie = object.character ? object.character->GetMovie() : nullptr;
  return movie ? movie->url.text : std::string_view();
}

// ---- Writing ----

void RenameClip(Player& player, Timeline& timeline, ScriptValue value) {
  const ScriptValue name = player.AsNameAtom(value);
  for (RunFrame* frame = player.runFrames.Top(); frame; frame = frame->Below()) {
    if (frame->thisClip == &timeline) frame->thisClip = nullptr;
  }
  DisplayObject* object = timeline.displayObject;
  if (!object) return;
  object->SetName(name);
  player.ForgetClipPaths(*object);
  player.RebindTextVariables(*object);
}

void SetOwnFocusRect(Player& player, DisplayObject& object, ScriptValue value) {
  const FocusRectSetting setting =
      player.ValueToBoolean(value) ? FocusRectSetting::On : FocusRectSetting::Off;
  object.SetFocusRect(value.IsNullOrUndefined() ? FocusRectSetting::FollowPlayer : setting);
  player.display->InvalidateFocusBounds(player.focus.object.Get());
}

void MoveClip(DisplayObject& object, bool horizontally, double pixels) {
  int32_t twips = WrapToInt32(pixels * kTwipsPerPixel);
  // A text field is placed by the corner of its box, not by its origin.
  if (object.Is(CharacterType::EditText)) {
    const Rect box = object.LocalBounds(true);
    const Point corner = object.matrix.TransformVector({box.xmin, box.ymin});
    twips -= horizontally ? corner.x : corner.y;
  }
  int32_t& translation = horizontally ? object.matrix.tx : object.matrix.ty;
  if (twips == translation) return;
  translation = twips;
  object.Invalidate();
}

void SetClipAlpha(DisplayObject& object, double percent) {
  ColorTransform transform = object.Ext().colorTransform;
  const auto multiplier = static_cast<int16_t>(WrapToInt32(percent * 2.56));
  if (multiplier == transform.alpha.multiplier) return;
  transform.alpha.multiplier = multiplier;
  object.SetColorTransform(transform);
  object.Invalidate();
}

void DropFocusWithin(Player& player, const DisplayObject& hidden) {
  FocusState& focus = player.focus;
  const auto isHidden = [&hidden](const DisplayObject* object) {
    return object && object->IsSelfOrAncestorOf(&hidden);
  };
  if (isHidden(focus.textFocus.Get())) {
    player.SetFocus(nullptr);
    focus.textFocus = nullptr;
    focus.current = {};
  }
  if (DisplayObject* focused = focus.current.object.Get(); isHidden(focused)) {
    player.SetFocus(nullptr);
    player.display->HideFocusFrame(focused);
    focus.current = {};
  }
}

void SetClipVisible(Player& player, DisplayObject& object, bool visible) {
  if (object.flags.visible == visible) return;
  object.flags.visible = visible;
  object.flags.subtreeChanged = true;
  if (!visible) DropFocusWithin(player, object);
  if (!object.IsRemoved()) object.Invalidate();
}

void SetClipGeometry(Player& player, DisplayObject& object, ClipProperty property, double value) {
  const bool isSize = property == ClipProperty::Width || property == ClipProperty::Height;
  if (isSize && !(value >= 0)) return;
  object.flags.scriptOwnsTransform = true;
  if (property == ClipProperty::X || property == ClipProperty::Y) {
    MoveClip(object, property == ClipProperty::X, value);
  } else {
    !isSize&& player.LegacyRulesInForce()
        ? SetLegacyTransformProperty(object.matrix, property, value, player.IsContentVersion8OrLater())
        : object.SetScaleProperty(property, value);
    object.Invalidate();
  }
  player.RefreshFocusRect(object);
}

void SetHighQuality(Player& player, double value) {
  player.view.quality = value != 0 ? QualityLevel::High : QualityLevel::Low;
  player.view.best = value > 1.5;
  player.view.automaticQuality = false;
  player.UpdateViewTransform();
}

bool IsClosedToRunningCode(const Player& player, const Timeline& timeline) {
  const SecurityContext* owner = timeline.scriptObject ? timeline.scriptObject->Domain() : nullptr;
  return owner && owner->IsPrivileged() && player.currentContext && player.currentContext != owner;
}

}  // namespace

std::optional<ClipProperty> Player::ClipPropertyIndex(ScriptValue nameAtom) const {
  if (!nameAtom.IsAtom() || !nameAtom.Chars().starts_with(u'_')) return std::nullopt;
  // These names ignore case in every version.
  const ScriptValue lowerCase = ScriptValue::FromAtom(nameAtom.AsString()->LowerTwin());
  const auto name = std::find(run.propertyNames.begin(), run.propertyNames.end(), lowerCase);
  if (name == run.propertyNames.end()) return std::nullopt;
  return static_cast<ClipProperty>(name - run.propertyNames.begin());
}

std::string_view Player::QualityName() const {
  if (view.quality == QualityLevel::High) return view.best ? "BEST" : "HIGH";
  return view.quality == QualityLevel::Medium ? "MEDIUM" : "LOW";
}

std::optional<ScriptValue> Player::GetClipProperty(Timeline* timeline, ClipProperty property) {
  if (!timeline || !timeline->movie || !timeline->displayObject) return std::nullopt;
  if (LacksProperty(*timeline, property)) return ScriptValue::Undefined();
  DisplayObject& object = *timeline->displayObject;
  const auto text = [&](std::string_view s) {
    return ScriptValue::FromCString(gc, s, timeline->RootContentVersion());
  };

  switch (property) {
    case ClipProperty::CurrentFrame: return NumberToValue(timeline->currentFrame + 1);
    case ClipProperty::TotalFrames: return NumberToValue(timeline->frameCount);
    case ClipProperty::FramesLoaded: return NumberToValue(FramesLoadedOf(*timeline));
    case ClipProperty::Target:
      return text(GetTargetPath(timeline, PathSyntax::Slash, HasVersion8Root(*timeline)));
    case ClipProperty::Name: return object.Name().IsAtom() ? object.Name() : names.empty;
    case ClipProperty::DropTarget:
      if (!object.Ext().dropTarget && timeline->RootContentVersion() < 6) return ScriptValue::Undefined();
      return text(object.Ext().dropTarget.value_or(""));
    case ClipProperty::Url: return text(UrlOf(object));
    case ClipProperty::HighQuality: return NumberToValue(HighQualityNumber(view));
    case ClipProperty::FocusRect: return FocusRectValue(object, timeline->movie->ContentVersion());
    case ClipProperty::SoundBufferTime: return NumberToValue(soundBufferSeconds);
    case ClipProperty::Quality: return text(QualityName());
    default: return GetGeometryProperty(object, property);
  }
}

void Player::SetClipPropertyValue(Timeline* timeline, ClipProperty property, ScriptValue value) {
  if (!timeline || !timeline->movie || !timeline->displayObject || IsClosedToRunningCode(*this, *timeline))
    return;
  DisplayObject& object = *timeline->displayObject;
  switch (property) {
    case ClipProperty::Target:
    case ClipProperty::DropTarget:
    case ClipProperty::Url: return;
    case ClipProperty::Name: return RenameClip(*this, *timeline, value);
    case ClipProperty::Quality: return SetQualityByName(ValueToText(value));
    case ClipProperty::FocusRect:
      if (timeline->movie->ContentVersion() >= 6 && !object.Is(CharacterType::LevelRoot)) {
        return SetOwnFocusRect(*this, object, value);
      }
      [[fallthrough]];
    default: return SetClipPropertyNumber(timeline, property, value.ToNumber(*this));
  }
}

void Player::SetClipPropertyNumber(Timeline* timeline, ClipProperty property, double value) {
  if (!timeline || !timeline->movie || !timeline->displayObject || std::isnan(value)) return;
  SetClipProperty(*timeline->displayObject, property, value);
}

void Player::SetClipProperty(DisplayObject& object, ClipProperty property, double value) {
  switch (property) {
    case ClipProperty::X:
    case ClipProperty::Y:
    case ClipProperty::XScale:
    case ClipProperty::YScale:
    case ClipProperty::Width:
    case ClipProperty::Height:
    case ClipProperty::Rotation: return SetClipGeometry(*this, object, property, value);
    case ClipProperty::Alpha: object.flags.scriptOwnsTransform = true; return SetClipAlpha(object, value);
    case ClipProperty::Visible: return SetClipVisible(*this, object, value != 0);
    case ClipProperty::HighQuality: return SetHighQuality(*this, value);
    case ClipProperty::FocusRect:
      display->showFocusRect = value != 0;
      return display->InvalidateFocusBounds(focus.object.Get());
    case ClipProperty::SoundBufferTime: soundBufferSeconds = WrapToInt32(value); return;
    default: return;
  }
}

}  // namespace lirra
