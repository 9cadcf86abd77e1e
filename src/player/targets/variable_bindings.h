// Text fields that show a variable, by the variable's absolute path. A write only notes the new value here;
// the fields take it when the run ends, or as soon as a script asks about them.
#pragma once

#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/values/rooted_value.h"

namespace lirra {

class TextField;

class VariableBindings {
 public:
  using Changes = std::map<std::string, RootedValue, std::less<>>;

  bool IsEmpty() const { return fields_.empty(); }
  // A field unbinds itself before it goes away.
  void Bind(std::string_view path, TextField& field);
  void Unbind(std::string_view path, TextField& field);
  // Valid until the next Bind or Unbind.
  std::span<TextField* const> Fields(std::string_view path) const;
  TextField* FirstField(std::string_view path) const;

  // Does nothing unless a field is bound to the path.
  void NoteChange(std::string_view path, ScriptValue value);
  // Forgets the variable's pending value and returns it.
  std::optional<ScriptValue> TakeChange(std::string_view path);
  Changes TakeChanges() { return std::exchange(changes_, {}); }

  void Clear();

  // While the pending values are being handed to the fields.
  bool updating = false;

 private:
  std::map<std::string, std::vector<TextField*>, std::less<>> fields_;
  Changes changes_;
};

}  // namespace lirra
