// Writes an object's variables as name=value pairs joined by '&': the form in which movies send them.
#pragma once

#include <string>

namespace lirra {

class ScriptObject;

// Appends the enumerable members, oldest first, but for those whose names begin with '$'. When `text` has no
// query yet, a '?' begins one, unless noQuestionMark asks for a bare body. Converting a value may run
// scripts.
void AppendVariablesAsQuery(std::string& text, ScriptObject& object, int version, bool noQuestionMark);

}  // namespace lirra
