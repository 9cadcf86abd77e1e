// What to call, and with which arguments. Requests are meant to be written with designated initializers.
#pragma once

#include <initializer_list>
#include <span>

#include "foundation/values/script_value.h"

namespace lirra {

class ScriptObject;
class Timeline;

struct CallRequest {
  // Where `name` is looked up; without an object the name is a variable of `clip`.
  ScriptObject* thisObject = nullptr;
  // An atom. Without a name and a function, `thisObject` itself is called.
  ScriptValue name{};
  // Takes the place of the lookup. A constructor given here works on `thisObject` instead of a new object.
  ScriptObject* function = nullptr;
  // The clip that the call is made from.
  Timeline* clip = nullptr;
  bool construct = false;
  // A name that is missing goes to a "__resolve" handler.
  bool resolve = false;
  // The construct event of `clip` runs before its constructor.
  bool constructEvent = false;
  // No warning when the name is missing.
  bool silent = false;
};

// A view of arguments, the first one first: a braced list or any contiguous range. A parameter type only.
class CallArguments : public std::span<const ScriptValue> {
 public:
  CallArguments() = default;
  CallArguments(std::initializer_list<ScriptValue> values) : span(values.begin(), values.size()) {}
  template <class Range>
  requires std::is_convertible_v<const Range&, std::span<const ScriptValue>> CallArguments(
      const Range& values)
      : span(values) {}
};

}  // namespace lirra
