#include "player/display/display.h"

#include <utility>

#include "debugger/debugger_client.h"
#include "foundation/gc/gc.h"
#include "player/display/placement.h"
#include "player/display/rewind.h"
#include "player/movie/character_record.h"
#include "player/movie/movie.h"
#include "player/player.h"
#include "render/render_surface.h"
#include "text/text_field.h"

namespace lirra {
namespace {

// These keep no state of their own per object, so a move tag may exchange one for another.
bool IsPlainDrawing(CharacterType type) {
  return type == CharacterType::Shape || type == CharacterType::MorphShape || type == CharacterType::Text;
}

void SetDepthOfUnlinked(DisplayObject& object, int depth) {
  object.depth = depth;
  if (Timeline* timeline = object.OwnTimeline()) timeline->depth = depth;
}

void MoveByScript(DisplayObject& object, int depth) {
  object.Invalidate();
  object.flags.scriptOwnsTransform = true;
  object.flags.subtreeChanged = true;
  object.Unlink();
  SetDepthOfUnlinked(object, depth);
  object.Parent()->InsertChild(object);
}

PlacementRecord RecordForLoadedClip(const DisplayObject& old, Movie& movie) {
  PlacementRecord record;
  record.character = CharacterRecord::Create(movie, kLoadedClipId, CharacterType::LoadedClip);
  record.character->bounds = old.character->bounds;
  record.character->edgeBounds = old.character->edgeBounds;
  record.depth = old.depth;
  record.matrix = old.matrix;
  record.colorTransform = old.Ext().colorTransform;
  record.ratio = old.Ext().ratio;
  record.name = old.Name();
  record.clipDepth = old.Ext().clipDepth;
  record.dynamic = old.flags.dynamic;
  record.scriptOwnsTransform = old.flags.scriptOwnsTransform;
  record.lockRoot = old.flags.lockRoot;
  record.InheritClipActions(old.timeline->clipActions);
  return record;
}

}  // namespace

Display::Display(Player& owner)
    : player(owner),
      surface(std::make_unique<RenderSurface>(*this)),
      raster(&surface->raster),
      gcRoot_(owner.gc, this, sizeof *this) {
  root = NewDisplayObject();
  root->surface = surface.get();
  root->flags.visible = true;
}

Display::~Display() = default;

DisplayObject* Display::NewDisplayObject() { return player.gc.New<DisplayObject>(*this); }

DisplayObject* Display::PlaceObject(DisplayObject& parent, const PlacementRecord& record) {
  return Placement(*this, parent, record).Run();
}

DisplayObject* Display::MoveObject(DisplayObject& parent, const PlacementRecord& record) {
  DisplayObject* object = parent.ChildAtDepth(record.depth);
  if (!object || object->flags.scriptOwnsTransform) return nullptr;
  object->Invalidate();
  if (record.character) {
    const CharacterType from = object->character->type;
    const CharacterType to = record.character->type;
    if (from == to || (IsPlainDrawing(from) && IsPlainDrawing(to))) object->character = record.character;
  }
  if (record.matrix) {
    object->matrix = *record.matrix;
    object->UpdateScaleCache();
  }
  if (record.colorTransform) object->SetColorTransform(*record.colorTransform);
  if (record.ratio) object->SetMorphRatio(*record.ratio);
  if (record.blendMode) object->SetBlendMode(*record.blendMode);
  Placement::ApplySurfaceSettings(*object, record);
  return object;
}

void Display::MoveChildDepth(DisplayObject& parent, int from, int to) {
  DisplayObject* object = parent.ChildAtDepth(from);
  if (!object || from == to) return;
  DisplayObject* occupant = parent.ChildAtDepth(to);
  // A level moved to another depth has another number, and so has a library movie that it changes place with.
  if (&parent == root) player.levelIndexValid = player.libraryIndexValid = false;
  MoveByScript(*object, to);
  if (occupant) MoveByScript(*occupant, from);
}

bool Display::RemoveAtDepth(DisplayObject& parent, int depth) {
  DisplayObject* object = parent.ChildAtDepth(depth);
  return object && RemoveUnlessBusy(*object);
}

bool Display::RemoveUnlessBusy(DisplayObject& object) {
  if (object.flags.busy) return false;
  object.flags.busy = true;
  const bool removed = RemoveObject(object);
  object.flags.busy = false;
  return removed;
}

bool Display::RemoveObject(DisplayObject& object) {
  if (object.IsSprite() && object.OwnTimeline() && !removeWithoutUnload_) {
    if (object.timeline->flags.unloadDispatched) return false;
    if (DispatchUnload(object)) {
      ParkForUnload(object);
      return false;
    }
  }
  if (object.IsRemoved()) return true;

  // A rewind tells the debugger itself about the timeline's own children.
  if (object.IsKnownToDebugger() && (!rewind_ || object.depth >= kFirstScriptDepth)) {
    player.debugger->NotifyClipRemoved(object);
  }
  object.MarkAncestorsDirty();
  object.Detach();
  return true;
}

bool Display::DispatchUnload(DisplayObject& clip) {
  Timeline& timeline = *clip.timeline;
  bool handlersQueued = clip.RemoveChildrenWithUnload();
  if (clip.IsRemoved()) return false;
  handlersQueued |= timeline.clipActions.Dispatch(ClipEvent::Unload);
  timeline.flags.unloadDispatched = true;
  actions.normal.CancelForTimeline(timeline, handlersQueued);
  actions.deferred.CancelForTimeline(timeline, handlersQueued);
  return handlersQueued;
}

// The timeline keeps the old depth, by which a load finds the clip that has taken the place.
void Display::ParkForUnload(DisplayObject& clip) {
  clip.Unlink();
  clip.depth = -1 - clip.depth;
  clip.Parent()->InsertChild(clip);
  unloadsPending_ = true;
}

void Display::RunPendingUnloads() {
  if (!std::exchange(unloadsPending_, false)) return;
  const bool outerSetting = std::exchange(removeWithoutUnload_, true);
  clips.ForEach([this](Timeline& timeline) {
    if (timeline.flags.unloadDispatched && timeline.displayObject) RemoveUnlessBusy(*timeline.displayObject);
  });
  removeWithoutUnload_ = outerSetting;
}

bool Display::ReplaceByMovie(Timeline& target, Movie& movie) {
  DisplayObject* old = target.displayObject;
  if (!old || old->Parent() == root) return false;
  DisplayObject& parent = *old->Parent();
  // A parked clip has been replaced once already: the load is meant for whatever stands in its place now.
  const bool replacedBefore = old->depth < 0;
  if (replacedBefore) old = parent.ChildAtDepth(target.depth);
  if (!old || !old->OwnTimeline()) return false;

  const PlacementRecord record = RecordForLoadedClip(*old, movie);
  InlineImage* image = InlineImageAtDepth(parent, record.depth);

  const bool outerSetting = std::exchange(removeWithoutUnload_, removeWithoutUnload_ || replacedBefore);
  RemoveUnlessBusy(*old);
  removeWithoutUnload_ = outerSetting;
  DisplayObject* placed = PlaceObject(parent, record);
  if (placed && image && parent.EditText()) image->object = placed;
  return placed != nullptr;
}

void Display::BeginRewind(DisplayObject& clip) { rewind_ = player.gc.New<Rewind>(*this, clip, rewind_); }

void Display::MergeRewoundChildren() {
  rewind_->Merge();
  rewind_ = rewind_->Outer();
}

void Display::QueueConstruct(DisplayObject& object) {
  Timeline* timeline = object.OwnTimeline();
  if (!timeline || object.flags.constructed || object.character->ContentVersion() < 6) return;
  object.flags.constructed = true;

  // A script that makes a clip expects to use it in its next statement.
  if (!object.IsSprite() || (object.flags.dynamic && player.actionNesting > 0)) {
    if (object.IsSprite()) {
      timeline->SeekFrame(0, SeekMode::Replay);
      timeline->flags.skipNextAdvance = true;
    }
    if (object.IsRemoved()) return;
    object.flags.busy = true;
    player.InitClipClasses(*timeline);
    object.flags.busy = false;
  } else {
    actions.priority.AppendConstruct(player, *timeline);
  }

  if (!rewind_) return;
  for (DisplayObject* child = object.FirstChild(); child; child = child->NextSibling())
    QueueConstruct(*child);
}

void Display::ForgetObject(DisplayObject& object) {
  if (trackedButton.object != &object) return;
  // The focus frame, if one shows, lies around the tracked button.
  HideFocusFrame(&object);
  trackedButton.object = nullptr;
}

void Display::SyncTextVariables(DisplayObject& subtree) {
  if (TextField* field = subtree.EditText()) field->SyncVariable();
  for (DisplayObject* child = subtree.FirstChild(); child; child = child->NextSibling())
    SyncTextVariables(*child);
}

InlineImage* Display::InlineImageAtDepth(DisplayObject& clip, int depth) {
  if (!clip.EditText()) return nullptr;
  const DisplayObject* child = clip.ChildAtDepth(depth);
  return child && !child->flags.busy ? clip.EditText()->FindInlineImage(*child) : nullptr;
}

}  // namespace lirra
