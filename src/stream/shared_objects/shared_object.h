// Data that a movie keeps on this machine or shares through a server.
#pragma once

#include "foundation/values/script_value.h"

namespace lirra {

class SharedObject {
 public:
  // A script has changed a member of a shared object's data, or of an object held in it.
  static void OnDataMemberSet(ScriptObject& object, ScriptValue name);
  // Called before such a member is deleted. True when it has to stay, until the server has been told.
  static bool OnDataMemberDelete(ScriptObject& object, ScriptValue name);
  static void MarkContainersDirty(ScriptObject& object);
};

}  // namespace lirra
