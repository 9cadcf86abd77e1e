// A function that a script defined: its code, and what was in force where the definition ran.
#pragma once

#include "script/objects/constant_table.h"
#include "script/objects/function_code.h"
#include "script/objects/scope_chain.h"
#include "script/objects/script_object.h"

namespace lirra {

class Movie;

class FunctionObject final : public ScriptObject {
 public:
  FunctionObject(Player& player, const FunctionCode& definition)
      : ScriptObject(player, Variety::Function), code(&definition) {}
  // The same, for the player's own maker.
  inline FunctionObject(Player& player, const FunctionCode& definition, Fresh fresh);

  // Remembers, for the debugger's call stacks, that a script stored it as this member of that object.
  void NoteStoredAs(ScriptValue memberName, ScriptObject& owner);

  const GcPtr<const FunctionCode> code;
  CountedPtr<ScopeNode> scope;
  GcPtr<ConstantTable> constants;
  // Either may have been disposed of since.
  GcPtr<Timeline> definingClip;
  GcPtr<Movie> movie;  // Whose file holds the code.
  // While its prototype object is still to be made: the prototype that that object is to be linked to.
  CountedValue duePrototypeLink;
};

inline FunctionObject* ScriptObject::AsFunction() {
  return IsScriptFunction() ? static_cast<FunctionObject*>(this) : nullptr;
}

}  // namespace lirra
