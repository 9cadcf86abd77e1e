#include "render/traversal/subtree_pass.h"

#include <utility>

#include "render/display_object.h"

namespace lirra {

thread_local const SubtreePass* SubtreePass::innermost_ = nullptr;

SubtreePass::SubtreePass(const DisplayObject& root)
    : root_(root), parent_(root.Parent()), outer_(std::exchange(innermost_, this)) {}

SubtreePass::~SubtreePass() { innermost_ = outer_; }

DisplayObject* SubtreePass::MaskOf(const DisplayObject& object) {
  DisplayObject* mask = object.flags.isMask ? nullptr : object.Ext().maskLink;
  for (const SubtreePass* pass = innermost_; mask && pass; pass = pass->outer_) {
    if (pass->LiesIn(*mask)) return nullptr;
  }
  return mask;
}

bool SubtreePass::LiesIn(const DisplayObject& mask) const {
  return &root_ == &mask || (parent_ && parent_->IsSelfOrAncestorOf(&mask));
}

}  // namespace lirra
