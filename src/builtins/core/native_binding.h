// How scripts get at native code: they ask for a function by its class id and method index.
#pragma once

#include "script/objects/object_extension.h"

namespace lirra::Native {

// A constructor also has a "prototype" object. These are the method indices of QSnativeEntry.
enum class Form { Function, Constructor };

// Null for a class id that is not known.
ScriptObject* MakeFunction(Player& player, int classId, int methodIndex, Form form = Form::Function);

// The globals "QSnative" and "QSconstructor".
void QSnativeEntry(NativeCall& call);

}  // namespace lirra::Native
