// What scripts and loads do to a timeline's children: duplicate one, or unload it.

#include "player/display/display.h"
#include "player/display/placement_record.h"
#include "player/movie/character_record.h"
#include "player/movie/movie.h"
#include "player/movie/timeline.h"
#include "player/player.h"
#include "render/shapes/drawing_shape.h"
#include "script/objects/script_object.h"
#include "text/text_field.h"

namespace lirra {
namespace {

// Where the object stands and how it looks, for another to be placed likewise.
PlacementRecord PlacementLike(const DisplayObject& object, const ClipActions& actions) {
  PlacementRecord record;
  record.depth = object.depth;
  record.matrix = object.matrix;
  record.colorTransform = object.Ext().colorTransform;
  record.InheritClipActions(actions);
  return record;
}

std::shared_ptr<CharacterRecord> StandInFor(const CharacterRecord& original, Movie& movie, uint16_t id,
                                            CharacterType type) {
  auto standIn = CharacterRecord::Create(movie, id, type);
  standIn->bounds = original.bounds;
  standIn->edgeBounds = original.edgeBounds;
  return standIn;
}

}  // namespace

DisplayObject* Timeline::DuplicateClip(Timeline& source, ScriptValue name, int newDepth,
                                       ScriptObject* initMembers) {
  DisplayObject* original = source.displayObject;
  if (!displayObject || !original || !original->character) return nullptr;
  // The source may itself be at the new depth, and references to it then go on by its path.
  if (source.scriptObject) source.scriptObject->GetClipRef();

  PlacementRecord record = PlacementLike(*original, source.clipActions);
  record.character = original->character;
  if (original->Is(CharacterType::LoadedClip)) {
    record.character =
        StandInFor(*original->character, *source.movie, kLoadedClipId, CharacterType::LoadedClip);
    record.duplicate = true;
  }
  record.depth = newDepth;
  record.name = name;
  record.clipDepth = original->Ext().clipDepth;
  record.dynamic = true;
  record.initObject = initMembers;

  DisplayObject& parent = *displayObject;
  player.display->RemoveAtDepth(parent, newDepth);
  DisplayObject* copy = player.display->PlaceObject(parent, record);
  if (!copy) return nullptr;
  const DisplayObjectExt& extras = original->Ext();
  if (extras.drawingShape) copy->SetDrawingShape(extras.drawingShape->Clone(*copy));
  if (!extras.scale9Grid.IsEmpty()) copy->SetScale9Grid(extras.scale9Grid);
  return copy;
}

void Timeline::UnloadChild(Timeline& child, bool keepEmptyClip) {
  DisplayObject* object = child.displayObject;
  if (!displayObject || !object || !object->character) return;
  DisplayObject& parent = *displayObject;
  Display& stage = *player.display;
  if (!keepEmptyClip) {
    stage.RemoveAtDepth(parent, object->depth);
    return;
  }

  PlacementRecord record = PlacementLike(*object, child.clipActions);
  record.character = StandInFor(*object->character, *movie, kEmptySpriteId, CharacterType::Sprite);
  record.ratio = object->Ext().ratio;
  record.name = object->Name();
  record.dynamic = object->flags.dynamic;
  record.scriptOwnsTransform = object->flags.scriptOwnsTransform;

  InlineImage* image = stage.InlineImageAtDepth(parent, record.depth);
  stage.RemoveAtDepth(parent, record.depth);
  DisplayObject* emptyClip = stage.PlaceObject(parent, record);
  if (image) image->object = emptyClip;
}

}  // namespace lirra
