// The tags that act on a timeline: its frames, its children, its actions and its sounds.

#include <utility>

#include "bitmap/filters/filter_list.h"
#include "player/display/display.h"
#include "player/display/placement_record.h"
#include "player/movie/character_record.h"
#include "player/movie/movie.h"
#include "player/movie/stream_sound_state.h"
#include "player/movie/tag_dispatcher.h"
#include "player/player.h"
#include "sound/sound_start.h"

namespace lirra {
namespace {

// A color that the host or an earlier tag has chosen stays.
constexpr int kBackgroundTagPriority = 1;

// The bits of the flags of the newer place tags.
enum class PlaceField {
  Move,
  Character,
  Matrix,
  ColorTransform,
  Ratio,
  Name,
  ClipDepth,
  ClipActions,
  Filters,
  BlendMode,
  CacheAsBitmap
};

}  // namespace

void TagDispatcher::RunControlTag() {
  using enum TagCode;
  switch (code_) {
    case ShowFrame: ++timeline_.currentFrame; break;
    case Place:
    case Place26:
    case Place70:
    case Remove:
    case Remove28:
    case TabOrder:
      if (timeline_.displayObject) RunDisplayListTag();
      break;
    case Background: player_.display->SetBackground(stream_.ReadColor(false), kBackgroundTagPriority); break;
    case FrameActions:
      if (!timeline_.flags.replaying) player_.display->QueueFrameActions(Rest(), timeline_);
      break;
    case InitActions: QueueInitActions(); break;
    case PlaySound:
      if (MaySound()) StartEventSound();
      break;
    case StreamFormat:
    case StreamFormat45: timeline_.GetStreamSoundState().ReadFormat(stream_); break;
    case StreamBlock:
      if (MaySound() && timeline_.flags.playing) timeline_.GetStreamSoundState().Start(stream_.TagStart());
      break;
    case VideoData: ReadVideoFrame(); break;
    default: break;
  }
}

void TagDispatcher::RunDisplayListTag() {
  DisplayObject& parent = *timeline_.displayObject;
  switch (code_) {
    case TagCode::Place: return PlaceCharacter();
    case TagCode::Remove: stream_.ReadU16(); [[fallthrough]];  // The character's id, which is not needed.
    case TagCode::Remove28: player_.display->RemoveAtDepth(parent, stream_.ReadU16()); return;
    case TagCode::TabOrder:
      if (DisplayObject* child = parent.ChildAtDepth(stream_.ReadU16()))
        child->SetTabIndex(stream_.ReadU16());
      return;
    default: return PlaceWithFlags();
  }
}

void TagDispatcher::PlaceCharacter() {
  CharacterRecord* character = ReadCharacter();
  if (!character) return;
  PlacementRecord record;
  record.character = character->shared_from_this();
  record.depth = stream_.ReadU16();
  record.matrix = stream_.ReadMatrix();
  if (stream_.TagBytesLeft() > 0) record.colorTransform = stream_.ReadColorTransform(false);
  player_.display->PlaceObject(*timeline_.displayObject, record);
}

void TagDispatcher::PlaceWithFlags() {
  const unsigned flags = code_ == TagCode::Place70 ? stream_.ReadU16() : stream_.ReadU8();
  const auto has = [flags](PlaceField field) { return (flags >> static_cast<int>(field) & 1) != 0; };
  PlacementRecord record;
  record.depth = stream_.ReadU16();
  if (has(PlaceField::Character)) {
    CharacterRecord* character = ReadCharacter();
    if (!character) return;
    record.character = character->shared_from_this();
  }
  if (has(PlaceField::Matrix)) record.matrix = stream_.ReadMatrix();
  if (has(PlaceField::ColorTransform)) record.colorTransform = stream_.ReadColorTransform(true);
  if (has(PlaceField::Ratio)) record.ratio = stream_.ReadU16();
  if (has(PlaceField::Name)) record.name = player_.InternInScope(stream_.ReadString());
  if (has(PlaceField::ClipDepth)) record.clipDepth = stream_.ReadU16();
  FilterList filters;
  if (has(PlaceField::Filters)) {
    stream_.Skip(filters.Read(Rest().Bytes()));
    record.filters = &filters;
  }
  if (has(PlaceField::BlendMode)) record.blendMode = static_cast<BlendMode>(stream_.ReadU8());
  if (has(PlaceField::CacheAsBitmap)) record.cacheAsBitmap = stream_.ReadU8() != 0;
  if (has(PlaceField::ClipActions)) {
    if (stream_.TagBytesLeft() < 0) return;
    record.clipActions = Rest();
    record.clipActionsVersion = movie_.ContentVersion();
  }

  if (has(PlaceField::Move)) {
    player_.display->MoveObject(*timeline_.displayObject, record);
  } else {
    player_.display->PlaceObject(*timeline_.displayObject, record);
  }
}

// While the stream sound plays, it starts the event sounds too, in step with what is heard.
bool TagDispatcher::MaySound() const {
  const StreamSoundState* streamSound = timeline_.StreamSoundIfAny();
  return !timeline_.flags.replaying && !(streamSound && streamSound->Channel());
}

void TagDispatcher::StartEventSound() {
  const uint16_t id = stream_.ReadU16();
  timeline_.StartSound(id, stream_.ReadSoundInfo());
}

void TagDispatcher::QueueInitActions() {
  CharacterRecord* record = ReadCharacter();
  auto* sprite = record ? record->As<SpriteCharacter>() : nullptr;
  if (!sprite || stream_.TagBytesLeft() < 0 || std::exchange(sprite->initActionsQueued, true)) return;
  player_.display->actions.init.Append(player_, Rest(), &timeline_);
}

void TagDispatcher::ReadVideoFrame() {
  CharacterRecord* record = ReadCharacter();
  auto* video = record ? record->As<VideoCharacter>() : nullptr;
  const uint16_t number = stream_.ReadU16();
  if (video && video->frameCount > 0 && stream_.TagBytesLeft() >= 0)
    video->frames[number % video->frameCount] = Rest();
}

}  // namespace lirra
