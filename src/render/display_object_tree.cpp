#include "bitmap/cached_surface.h"
#include "debugger/debugger_client.h"
#include "player/display/display.h"
#include "player/movie/character_record.h"
#include "player/movie/timeline.h"
#include "player/player.h"
#include "render/display_object.h"
#include "render/render_nodes.h"
#include "text/text_field.h"

namespace lirra {

DisplayObject* DisplayObject::ChildBelow(int childDepth) {
  if (!firstChild_ || firstChild_->depth >= childDepth) return nullptr;
  DisplayObject* child = searchStart_ ? searchStart_ : firstChild_;
  while (child->depth >= childDepth) child = child->previousSibling_;
  while (child->nextSibling_ && child->nextSibling_->depth < childDepth) child = child->nextSibling_;
  searchStart_ = child;
  return child;
}

DisplayObject* DisplayObject::ChildAtDepth(int childDepth) {
  const DisplayObject* below = ChildBelow(childDepth);
  DisplayObject* child = below ? below->nextSibling_ : firstChild_;
  return child && child->depth == childDepth ? child : nullptr;
}

void DisplayObject::InsertChild(DisplayObject& child, DisplayObject* before) {
  DisplayObject* previous = before ? before->PreviousSibling() : ChildBelow(child.depth);
  GcPtr<DisplayObject>& link = previous ? previous->nextSibling_ : firstChild_;
  child.parent_ = this;
  child.listOwner_ = this;
  child.previousSibling_ = previous;
  child.nextSibling_ = link;
  if (link) link->previousSibling_ = &child;
  link = &child;
  AddChildName(child);
  GetPlayer().variableCache.NoteChildNames();
}

void DisplayObject::Unlink() {
  if (!listOwner_) return;
  // What a clip layer hid lies outside its own area.
  if (Ext().clipDepth != 0) {
    parent_->flags.childrenDirty = true;
    MarkAncestorsDirty();
    display_.rebuildNeeded = true;
  }
  (previousSibling_ ? previousSibling_->nextSibling_ : listOwner_->firstChild_) = nextSibling_;
  if (nextSibling_) nextSibling_->previousSibling_ = previousSibling_;
  if (listOwner_->searchStart_ == this) listOwner_->searchStart_ = previousSibling_;
  listOwner_->DropChildName(*this);
  GetPlayer().variableCache.NoteChildNames();
  listOwner_ = nullptr;
  previousSibling_ = nullptr;
  nextSibling_ = nullptr;
}

void DisplayObject::LendChildrenTo(DisplayObject& holder) {
  for (DisplayObject* child = firstChild_; child; child = child->nextSibling_) child->listOwner_ = &holder;
  holder.firstChild_ = firstChild_;
  childNames_ = holder.childNames_ = nullptr;
  firstChild_ = nullptr;
  GetPlayer().variableCache.NoteChildNames();
  searchStart_ = nullptr;
}

bool DisplayObject::IsSelfOrAncestorOf(const DisplayObject* object) const {
  for (const DisplayObject* link = this; link; link = link->parent_) {
    if (link == object) return true;
  }
  return false;
}

int DisplayObject::Nesting() const {
  int count = 0;
  for (const DisplayObject* link = parent_; link; link = link->parent_) ++count;
  return count;
}

bool DisplayObject::IsPartOfMask() const {
  for (const DisplayObject* link = this; link; link = link->parent_) {
    if (link->Ext().clipDepth != 0 || (link->flags.isMask && link->Ext().maskLink)) return true;
  }
  return false;
}

bool DisplayObject::Invalidate() {
  if (IsRemoved()) return false;
  bool scrolled = false;
  if (editText_) {
    if (!flags.dirty || ContentVersion() >= 7) scrolled = editText_->UpdateScrollEvents();
    editText_->PrepareAdvancedRun();
  }
  if (renderNodes && renderNodes->hitTestMatrix) FreeRenderNodes();
  if (surface) surface->changed = true;
  display_.rebuildNeeded = true;
  flags.dirty = true;
  MarkAncestorsDirty();
  return scrolled;
}

void DisplayObject::MarkAncestorsDirty() {
  for (DisplayObject* link = this; link && !link->flags.descendantDirty; link = link->parent_) {
    if (link != this) link->flags.descendantDirty = true;
    // A cache holds its object's pixels already masked.
    DisplayObject* masked = link->flags.isMask ? link->Ext().maskLink : nullptr;
    if (masked && !masked->flags.dirty && masked->HasBitmapCache()) {
      masked->flags.dirty = true;
      masked->MarkAncestorsDirty();
    }
  }
}

void DisplayObject::InvalidateDrawnArea() {
  if (!surface) return;
  if (HadBitmapCache()) surface->InvalidateRect(Ext().cachedSurface->outputArea, true);
  if (flags.drawn) surface->InvalidateRect(lastBounds, true);
  surface->changed = true;
  // What its ancestors have built may depend on it.
  MarkAncestorsDirty();
  display_.rebuildNeeded = true;
}

void DisplayObject::Detach() {
  Unlink();
  RemoveAllChildren();
  InvalidateDrawnArea();
  OnRemove();
}

void DisplayObject::RemoveAllChildren() {
  while (firstChild_) firstChild_->Detach();
}

// Once one clip has to stay, so do the sprites after it.
bool DisplayObject::RemoveChildrenWithUnload() {
  bool handlersQueued = false;
  for (DisplayObject *child = firstChild_, *next = nullptr; child; child = next) {
    handlersQueued |= child->RemoveChildrenWithUnload();
    display_.ForgetObject(*child);
    Timeline* clip = child->IsSprite() ? child->OwnTimeline() : nullptr;
    if (clip) handlersQueued |= clip->flags.unloadDispatched || child->DispatchOwnUnload();
    next = child->nextSibling_;
    if (clip && handlersQueued) {
      child->InvalidateDrawnArea();
    } else {
      if (child->IsKnownToDebugger()) GetPlayer().debugger->NotifyClipRemoved(*child);
      child->Detach();
    }
  }
  return handlersQueued;
}

bool DisplayObject::DispatchOwnUnload() {
  const bool queued = timeline->clipActions.Dispatch(ClipEvent::Unload);
  display_.actions.normal.CancelForTimeline(*timeline, queued);
  timeline->flags.unloadDispatched = true;
  return queued;
}

bool DisplayObject::IsKnownToDebugger() const {
  return GetPlayer().debugger->IsConnected() &&
         (IsSprite() || Is(CharacterType::LevelRoot) || Is(CharacterType::EditText));
}

void DisplayObject::OnRemove() {
  if (IsRemoved()) return;
  // The handlers that hear of a lost focus may still ask this object for its name.
  if (GetPlayer().focus.object.Is(this) && !GetPlayer().shuttingDown) GetPlayer().SetFocus(nullptr);
  if (IsRemoved()) return;
  flags.removed = true;
  if (weakCell_) *weakCell_ = nullptr;
  // They may also have put clips into it.
  RemoveAllChildren();
  display_.ForgetObject(*this);
  ReleaseMaskPartner();
  FreeRenderNodes();
  if (editText_) editText_->Destroy();
  editText_ = nullptr;

  if (Timeline* own = OwnTimeline()) {
    own->displayObject = nullptr;
    // A level outlives what it shows; it may be given another movie.
    if (!Is(CharacterType::LevelRoot)) own->Dispose();
  }
  timeline = nullptr;
  character.reset();
  surface = nullptr;
  name_ = ScriptValue::Undefined();
  DropExt();
}

void DisplayObject::ReleaseMaskPartner() {
  DisplayObject* partner = Ext().maskLink;
  if (!partner) return;
  SetMask(nullptr);
  partner->SetMask(nullptr);
  partner->flags.isMask = false;
  partner->Invalidate();
}

void DisplayObject::FreeRenderNodes() {
  renderNodes.reset();
  if (editText_) editText_->ReleaseDrawCaches();
}

void DisplayObject::FreeRenderNodesTree() {
  FreeRenderNodes();
  for (DisplayObject* child = firstChild_; child; child = child->nextSibling_) child->FreeRenderNodesTree();
}

}  // namespace lirra
