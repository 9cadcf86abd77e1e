#include "player/targets/variable_bindings.h"

namespace lirra {

void VariableBindings::Bind(std::string_view path, TextField& field) {
  auto entry = fields_.find(path);
  if (entry == fields_.end()) entry = fields_.emplace(path, std::vector<TextField*>()).first;
  entry->second.push_back(&field);
}

void VariableBindings::Unbind(std::string_view path, TextField& field) {
  const auto entry = fields_.find(path);
  if (entry == fields_.end()) return;
  std::erase(entry->second, &field);
  if (entry->second.empty()) fields_.erase(entry);
}

std::span<TextField* const> VariableBindings::Fields(std::string_view path) const {
  const auto entry = fields_.find(path);
  return entry == fields_.end() ? std::span<TextField* const>() : entry->second;
}

TextField* VariableBindings::FirstField(std::string_view path) const {
  const std::span<TextField* const> fields = Fields(path);
  return fields.empty() ? nullptr : fields.front();
}

void VariableBindings::NoteChange(std::string_view path, ScriptValue value) {
  if (fields_.contains(path)) changes_[std::string(path)] = value;
}

std::optional<ScriptValue> VariableBindings::TakeChange(std::string_view path) {
  const auto entry = changes_.find(path);
  if (entry == changes_.end()) return std::nullopt;
  const ScriptValue value = entry->second;
  changes_.erase(entry);
  return value;
}

void VariableBindings::Clear() {
  fields_.clear();
  changes_.clear();
}

}  // namespace lirra
