// What the search for a member or a variable has found.
#pragma once

#include <string_view>

#include "foundation/values/script_value.h"

namespace lirra {

class Timeline;

// Whether a name that is missing goes to a "__resolve" handler.
enum class Resolve : bool { No, Yes };

struct MemberLookup {
  explicit operator bool() const { return found; }

  ScriptValue value{};  // Undefined unless found.
  bool found = false;
  // For an inherited member: the prototype that holds it, and the object that inherits from that one
  // directly.
  ScriptObject* holder = nullptr;
  ScriptObject* heir = nullptr;
};

struct VariableLookup : MemberLookup {
  // The scope object or path target that has the variable, and so the "this" of a call.
  ScriptObject* owner = nullptr;
};

struct PathOptions {
  bool colonInNames = false;
  bool clipsOnly = false;  // No member is read, so no script runs.
};

// The two halves of "target:variable" and of "target:frame".
struct TargetVariable {
  Timeline* clip = nullptr;
  std::string_view variable;
};

struct FrameTarget {
  Timeline* clip = nullptr;
  int frame = 0;  // Counted from 0.
};

}  // namespace lirra
