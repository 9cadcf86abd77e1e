// Data that a movie keeps on this machine or shares through a server.
#pragma once

#include "foundation/values/script_value.h"

namespace lirra {

class SharedObject {
 public:
  // A script has changed a member of a shared object's data, or of an object held in it.
  static void OnDataMemberSet(ScriptObject& object, ScriptValue name);
};

}  // namespace lirra
