#include "player/display/rewind.h"

#include <utility>

#include "bitmap/cached_surface.h"
#include "debugger/debugger_client.h"
#include "player/movie/character_record.h"
#include "player/player.h"

namespace lirra {
namespace {

bool SameTransforms(const DisplayObject& a, const DisplayObject& b) {
  const bool sameMatrix =
      a.matrix.isFloat == b.matrix.isFloat ? a.matrix == b.matrix : a.matrix.AsFloat() == b.matrix.AsFloat();
  return sameMatrix && a.Ext().colorTransform == b.Ext().colorTransform;
}

bool SameDefinition(const DisplayObject& a, const DisplayObject& b) {
  return a.character == b.character && a.Ext().clipDepth == b.Ext().clipDepth;
}

bool HasStateWorthKeeping(const DisplayObject& object) {
  if (object.Is(CharacterType::Sprite)) return true;
  return object.ContentVersion() >= 6 &&
         (object.Is(CharacterType::Button) || object.Is(CharacterType::EditText) ||
          object.Is(CharacterType::Video));
}

// Authoring tools give each instance of a sprite a ratio of its own, which is how two at one depth are told
// apart. The characters may differ: a movie may have been loaded into the old one.
bool IsSameInstance(const DisplayObject& old, const DisplayObject& fresh) {
  if (old.Ext().ratio != fresh.Ext().ratio || old.flags.dynamic != fresh.flags.dynamic) return false;
  if (!SameDefinition(old, fresh)) return old.IsSprite() && fresh.IsSprite();
  return SameTransforms(old, fresh) || HasStateWorthKeeping(old);
}

void TakeSurfaceSettings(DisplayObject& old, DisplayObject& fresh) {
  if (!old.Ext().cachedSurface && !fresh.Ext().cachedSurface) return;
  CachedSurface& target = old.EnsureCachedSurface();
  const CachedSurface& source = fresh.EnsureCachedSurface();
  const bool filtersDiffer = target.filters != source.filters;
  if (!filtersDiffer && target.requested == source.requested) return;
  target.requested = source.requested;
  if (filtersDiffer) {
    target.filters = source.filters;
    target.filtersChanged = true;
  }
  target.changed = true;
  old.Invalidate();
}

void TakeAppearance(DisplayObject& old, DisplayObject& fresh) {
  if (!old.flags.scriptOwnsTransform && !SameTransforms(old, fresh)) {
    old.Invalidate();
    old.matrix = fresh.matrix;
    old.SetColorTransform(fresh.Ext().colorTransform);
    old.UpdateScaleCache();
  }
  if (old.Ext().blendMode != fresh.Ext().blendMode) {
    old.SetBlendMode(fresh.Ext().blendMode);
    old.Invalidate();
  }
  TakeSurfaceSettings(old, fresh);
}

}  // namespace

Display::Rewind::Rewind(Display& display, DisplayObject& clip, Rewind* outer) : display_(display) {
  outer_ = outer;
  clip_ = &clip;
  oldChildren_ = display.NewDisplayObject();
  clip.LendChildrenTo(*oldChildren_);
}

bool Display::Rewind::PostponesVariableOf(const DisplayObject& field) {
  if (!field.IsSelfOrAncestorOf(clip_)) return false;
  textFieldPlaced_ = true;
  return true;
}

// Both lists are in depth order. Constructors and focus handlers run on the way, so each turn looks afresh.
void Display::Rewind::Merge() {
  cursor_ = clip_->FirstChild();
  while (oldChildren_->FirstChild() && !clip_->IsRemoved()) {
    DisplayObject& old = *oldChildren_->FirstChild();
    DisplayObject* fresh = NextNewChild();
    if (fresh && fresh->depth < old.depth) {
      Adopt(*fresh);
      continue;
    }
    const bool contested = fresh && fresh->depth == old.depth;
    old.Unlink();
    clip_->InsertChild(old, contested ? fresh : nullptr);
    if (!contested) {
      // Clips that scripts have placed, and parked ones, are none of the timeline's business.
      if (old.depth >= 0 && old.depth < kFirstScriptDepth) Drop(old);
    } else if (IsSameInstance(old, *fresh)) {
      Keep(old, *fresh);
    } else {
      Drop(old);
      Adopt(*fresh);
    }
  }
  oldChildren_->RemoveAllChildren();
  while (DisplayObject* fresh = NextNewChild()) Adopt(*fresh);
  if (textFieldPlaced_) display_.SyncTextVariables(*clip_);
}

DisplayObject* Display::Rewind::NextNewChild() {
  if (cursor_ && cursor_->IsRemoved()) cursor_ = clip_->FirstChild();
  while (cursor_ && !cursor_->flags.awaitsMerge) cursor_ = cursor_->NextSibling();
  return cursor_;
}

void Display::Rewind::Adopt(DisplayObject& fresh) {
  fresh.flags.awaitsMerge = false;
  DebuggerClient& debugger = *display_.player.debugger;
  if (fresh.IsSprite() && debugger.IsConnected()) debugger.SendDisplayTree(fresh);
  display_.QueueConstruct(fresh);
}

void Display::Rewind::Keep(DisplayObject& old, DisplayObject& fresh) {
  TakeAppearance(old, fresh);
  if (display_.trackedButton.object == &fresh) display_.trackedButton.object = &old;
  fresh.flags.awaitsMerge = false;
  cursor_ = fresh.NextSibling();
  // No script has seen the new object, so none hears that it goes.
  const bool outerSetting = std::exchange(display_.removeWithoutUnload_, true);
  display_.RemoveObject(fresh);
  display_.removeWithoutUnload_ = outerSetting;
}

void Display::Rewind::Drop(DisplayObject& old) {
  if (old.IsKnownToDebugger()) display_.player.debugger->NotifyClipRemoved(old);
  display_.RemoveObject(old);
}

}  // namespace lirra
