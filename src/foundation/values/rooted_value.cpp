#include "foundation/values/rooted_value.h"

#include <algorithm>

namespace lirra {

RootedValueVector& RootedValueVector::operator=(RootedValueVector&& other) noexcept {
  if (this == &other) return *this;
  Clear();
  items_ = std::move(other.items_);
  root_.Clear();
  if (Gc* gc = other.root_.GetGc()) root_.InitRange(*gc, items_.data(), items_.Span().size_bytes());
  other.root_.Clear();
  return *this;
}

bool RootedValueVector::Append(std::span<const ScriptValue> values) {
  const size_t first = size();
  if (!items_.Append(values)) return false;
  for (size_t i = first; i < size(); ++i) Hold(items_[i]);
  UpdateRoot();
  return true;
}

bool RootedValueVector::Resize(uint64_t count) {
  Truncate(count);
  const size_t first = size();
  if (!items_.Resize(count)) return false;
  std::fill(items_.begin() + first, items_.end(), ScriptValue::Undefined());
  UpdateRoot();
  return true;
}

void RootedValueVector::Set(size_t index, ScriptValue value) {
  Hold(value);
  std::exchange(items_[index], value).Release();
  UpdateRoot();
}

void RootedValueVector::Truncate(size_t count) {
  while (root_.GetGc() && size() > count) items_.Pop().Release();
  items_.Truncate(count);
  UpdateRoot();
}

void RootedValueVector::Hold(ScriptValue value) {
  value.AddRef();
  if (!root_.GetGc() && value.Cell()) root_.InitRange(Gc::Of(value.Cell()), nullptr, 0);
}

}  // namespace lirra
