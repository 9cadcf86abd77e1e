// The atoms of the names that the engine itself uses, interned once and kept for the player's life.
#pragma once

#include <string_view>

#include "foundation/gc/gc_root.h"
#include "foundation/values/atom_table.h"
#include "foundation/values/script_value.h"

namespace lirra {

class FixedNames {
  // These come first because the names are made with them.
  AtomTable& atoms_;
  GcRoot root_;

  ScriptValue Intern(std::string_view name) {
    constexpr int kVersion = 8;  // ASCII names are the same atoms for every version.
    return atoms_.InternCString(name, kVersion, kVersion);
  }

 public:
  FixedNames(Gc& gc, AtomTable& atoms) : atoms_(atoms), root_(gc, this, sizeof(*this)) {}

  const ScriptValue empty = Intern("");
  const ScriptValue nullText = Intern("null");
  const ScriptValue undefinedText = Intern("undefined");
  const ScriptValue trueText = Intern("true");
  const ScriptValue falseText = Intern("false");

  const ScriptValue booleanType = Intern("boolean");
  const ScriptValue numberType = Intern("number");
  const ScriptValue stringType = Intern("string");
  const ScriptValue objectType = Intern("object");
  const ScriptValue functionType = Intern("function");
  const ScriptValue movieClipType = Intern("movieclip");

  const ScriptValue objectClass = Intern("Object");
  const ScriptValue functionClass = Intern("Function");
  const ScriptValue arrayClass = Intern("Array");
  const ScriptValue booleanClass = Intern("Boolean");
  const ScriptValue numberClass = Intern("Number");
  const ScriptValue stringClass = Intern("String");
  const ScriptValue movieClipClass = Intern("MovieClip");

  const ScriptValue thisName = Intern("this");
  const ScriptValue super = Intern("super");
  const ScriptValue arguments = Intern("arguments");
  const ScriptValue global = Intern("_global");
  const ScriptValue root = Intern("_root");
  const ScriptValue parent = Intern("_parent");

  const ScriptValue prototype = Intern("prototype");
  const ScriptValue proto = Intern("__proto__");
  const ScriptValue constructor = Intern("constructor");
  const ScriptValue hiddenConstructor = Intern("__constructor__");
  const ScriptValue resolve = Intern("__resolve");
  const ScriptValue toString = Intern("toString");
  const ScriptValue valueOf = Intern("valueOf");
  const ScriptValue callee = Intern("callee");
  const ScriptValue caller = Intern("caller");
  const ScriptValue length = Intern("length");
  const ScriptValue version = Intern("$version");
  const ScriptValue hitArea = Intern("hitArea");
  const ScriptValue scroll = Intern("scroll");
  const ScriptValue maxScroll = Intern("maxscroll");
  const ScriptValue listeners = Intern("_listeners");
  const ScriptValue deleteStream = Intern("deleteStream");
};

}  // namespace lirra
