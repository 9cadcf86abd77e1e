// A backward seek rebuilds a clip's children from its first frame. The old children are set aside meanwhile
// and merged with the new ones afterwards: an old one that the replay has made again keeps its identity, and
// with it its variables and its own playhead.
#pragma once

#include "foundation/gc/collected_object.h"
#include "foundation/gc/gc_ptr.h"
#include "player/display/display.h"

namespace lirra {

class Display::Rewind : public CollectedObject {
 public:
  // Sets the clip's children aside.
  Rewind(Display& display, DisplayObject& clip, Rewind* outer);

  // A script that a rewind runs may start another.
  Rewind* Outer() const { return outer_; }
  bool Rebuilds(const DisplayObject& clip) const { return clip_ == &clip; }
  // A text field in the rebuilt clip may yet be dropped, so it meets its variable only after the merge.
  bool PostponesVariableOf(const DisplayObject& field);
  void Merge();

 private:
  DisplayObject* NextNewChild();
  void Adopt(DisplayObject& fresh);
  void Keep(DisplayObject& old, DisplayObject& fresh);
  void Drop(DisplayObject& old);

  Display& display_;
  GcPtr<Rewind> outer_;
  GcPtr<DisplayObject> clip_;
  GcPtr<DisplayObject> oldChildren_;  // Only a holder for the list.
  GcPtr<DisplayObject> cursor_;       // No new child before this one is left to be merged.
  bool textFieldPlaced_ = false;
};

}  // namespace lirra
