// References that may outlive their object. One to a clip remembers the clip's path, and once the clip is
// gone it leads to whichever clip has that path then. An object has at most one reference of each kind;
// both are collected.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/gc/gc_ptr.h"

namespace lirra {

class ScriptObject;
class Timeline;

// Keeps nothing alive.
class WeakRef : public CollectedObject {
 public:
  explicit WeakRef(ScriptObject& object);

  // Null when the object is gone and no clip has taken its place. No access is checked.
  ScriptObject* Resolve() const;
  // The same, but null too when the running code may not touch the object.
  ScriptObject* ResolveChecked() const;
  Timeline* ResolveTimeline() const;
  // The object itself, or null once it is gone; Resolve gives the same while it still stands for its clip.
  ScriptObject* Referent() const { return reinterpret_cast<ScriptObject*>(-negatedObject_); }
  // In dot syntax; empty unless the object is a clip's.
  std::string_view Path() const { return path_; }

 private:
  friend class ScriptObject;

  void Detach() { negatedObject_ = 0; }

  uintptr_t negatedObject_;  // Disguised from the collector.
  std::string path_;
};

// What a clip is to scripts. It keeps its object through a collection, but owns no count of it.
class ClipRef final : public WeakRef {
 public:
  explicit ClipRef(ScriptObject& object) : WeakRef(object), keptAlive_(&object) {}

 private:
  friend class ScriptObject;

  GcPtr<const void> keptAlive_;
};

}  // namespace lirra
