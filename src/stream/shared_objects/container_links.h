// The objects of shared data that hold an object, which are told when it changes.
#pragma once

namespace lirra {

class ScriptObject;

class ContainerLinks {
 public:
  static void Remove(ScriptObject& member, ScriptObject& container);
};

}  // namespace lirra
