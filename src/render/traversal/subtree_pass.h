// Marks a subtree that is being drawn on its own, for as long as its pass is open.
//
// Applying a mask rebuilds the render objects in it. That is safe in a walk from the stage, which never
// enters a mask; but a subtree may lie inside one, and its pass points at its fills. Such a mask is not
// applied.
#pragma once

namespace lirra {

class DisplayObject;

class SubtreePass {
 public:
  // The root must still name its parent.
  explicit SubtreePass(const DisplayObject& root);
  ~SubtreePass();
  SubtreePass(const SubtreePass&) = delete;
  SubtreePass& operator=(const SubtreePass&) = delete;

  // The mask to draw the object with, if any.
  static DisplayObject* MaskOf(const DisplayObject& object);

 private:
  bool LiesIn(const DisplayObject& mask) const;

  static thread_local const SubtreePass* innermost_;
  const DisplayObject& root_;
  const DisplayObject* parent_;
  const SubtreePass* outer_;
};

}  // namespace lirra
