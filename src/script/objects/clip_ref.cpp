#include "script/objects/clip_ref.h"

#include "script/objects/running_rules.h"
#include "script/objects/script_object.h"

namespace lirra {

WeakRef::WeakRef(ScriptObject& object) : negatedObject_(-reinterpret_cast<uintptr_t>(&object)) {
  if (Timeline* clip = object.GetTimeline()) path_ = object.GetPlayer().GetTargetPath(clip, PathSyntax::Dot);
}

ScriptObject* WeakRef::Resolve() const {
  auto* object = reinterpret_cast<ScriptObject*>(-negatedObject_);
  if (path_.empty() || (object && object->GetTimeline())) return object;
  Player& player = *Gc::Of(this).Owner();
  return player.LookupPath(player.rootMovie->scriptObject, path_, {.clipsOnly = true});
}

ScriptObject* WeakRef::ResolveChecked() const {
  ScriptObject* object = Resolve();
  return object && Sandbox::CanAccessObject(object->GetPlayer(), *object) ? object : nullptr;
}

Timeline* WeakRef::ResolveTimeline() const {
  const ScriptObject* object = Resolve();
  return object ? object->GetTimeline() : nullptr;
}

}  // namespace lirra
