// Text fields that show a variable, by the variable's absolute path. A write only notes the new value here;
// the fields take it when the run ends, or as soon as a script asks about them.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/values/script_value.h"

namespace lirra {

class Gc;
class TextField;

class VariableBindings {
 public:
  VariableBindings();
  ~VariableBindings();

  bool IsEmpty() const { return fields_.empty(); }
  // A field unbinds itself before it goes away.
  void Bind(std::string_view path, TextField& field);
  void Unbind(std::string_view path, TextField& field);
  // Valid until the next Bind or Unbind.
  std::span<TextField* const> Fields(std::string_view path) const;
  TextField* FirstField(std::string_view path) const;

  // Does nothing unless a field is bound to the path.
  void NoteChange(Gc& gc, std::string_view path, ScriptValue value);
  // Forgets the variable's pending value and returns it.
  std::optional<ScriptValue> TakeChange(std::string_view path);
  std::vector<std::string> ChangedPaths() const;

  void Clear();

  // While the pending values are being handed to the fields.
  bool updating = false;

 private:
  struct PendingValue;

  std::map<std::string, std::vector<TextField*>, std::less<>> fields_;
  std::map<std::string, std::unique_ptr<PendingValue>, std::less<>> changes_;
};

}  // namespace lirra
