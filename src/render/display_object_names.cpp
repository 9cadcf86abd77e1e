#include "render/child_name_index.h"
#include "render/display_object.h"

#include "player/player.h"

namespace lirra {
namespace {

// A shorter walk is as quick as the index.
constexpr int kMaxChildrenWalked = 16;

}  // namespace

void DisplayObject::SetName(ScriptValue name) {
  if (listOwner_) listOwner_->DropChildName(*this);
  Gc::WriteBarrier(&name_, name.Word());
  name_ = name;
  if (listOwner_) listOwner_->AddChildName(*this);
  GetPlayer().variableCache.NoteChildNames();
}

DisplayObject* DisplayObject::FindChild(ScriptValue name, bool caseSensitive) {
  const auto matches = [&](const DisplayObject& child) {
    return ScriptValue::NamesEqual(child.name_, name, caseSensitive);
  };
  if (childNames_) {
    const Namesakes* namesakes = childNames_->Lookup(name);
    if (!namesakes) return nullptr;
    if (namesakes->only) return matches(*namesakes->only) ? namesakes->only : nullptr;
  }
  int walked = 0;
  DisplayObject* found = firstChild_;
  for (; found && !matches(*found); found = found->nextSibling_) ++walked;
  if (walked > kMaxChildrenWalked && !childNames_) {
    childNames_ = Gc::Of(this).New<ChildNameIndex>();
    for (DisplayObject* child = firstChild_; child; child = child->nextSibling_) AddChildName(*child);
  }
  return found;
}

void DisplayObject::AddChildName(DisplayObject& child) {
  if (childNames_ && !childNames_->Add(child.name_, child)) childNames_ = nullptr;
}

void DisplayObject::DropChildName(const DisplayObject& child) {
  if (childNames_) childNames_->Drop(child.name_);
}

}  // namespace lirra
