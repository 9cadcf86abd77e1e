// Script values kept in ordinary memory. They are roots and own a count of each object that they hold. They
// find the collector from what they are given, may be copied and kept in standard containers, and are
// harmless to destroy after it. Only for the thread that runs scripts.
#pragma once

#include <cstddef>
#include <span>

#include "foundation/gc/gc_root.h"
#include "foundation/memory/buffer.h"
#include "foundation/values/script_value.h"

namespace lirra {

class RootedValue {
 public:
  RootedValue() = default;
  RootedValue(ScriptValue value) { *this = value; }
  RootedValue(const RootedValue& other) { *this = other.value_; }
  RootedValue& operator=(const RootedValue& other) { return *this = other.value_; }
  RootedValue& operator=(ScriptValue value) {
    value.AddRef();
    if (root_.GetGc()) value_.Release();
    value_ = value;
    const void* cell = value.Cell();
    if (cell && root_.GetGc() != &Gc::Of(cell)) root_.InitSelf(Gc::Of(cell), value_);
    return *this;
  }
  ~RootedValue() {
    if (root_.GetGc()) value_.Release();
  }

  // Stores on behalf of the running code: an object that it may not touch becomes undefined.
  void CopyFrom(ScriptValue value) { *this = value.Checked(); }
  void Clear() { *this = ScriptValue::Undefined(); }

  ScriptValue Get() const { return value_; }
  operator ScriptValue() const { return value_; }
  const ScriptValue* operator->() const { return &value_; }

 private:
  ScriptValue value_;
  GcRoot root_;
};

// Any number of values under one root. Growth that finds no memory returns false and changes nothing.
class RootedValueVector {
 public:
  RootedValueVector() = default;
  RootedValueVector(RootedValueVector&& other) noexcept { *this = std::move(other); }
  RootedValueVector& operator=(RootedValueVector&& other) noexcept;
  ~RootedValueVector() { Clear(); }

  [[nodiscard]] bool Push(ScriptValue value) { return Append({&value, 1}); }
  [[nodiscard]] bool Append(std::span<const ScriptValue> values);
  // Added elements are undefined.
  [[nodiscard]] bool Resize(uint64_t count);
  void Set(size_t index, ScriptValue value);
  void Swap(size_t a, size_t b) { std::swap(items_[a], items_[b]); }
  void Truncate(size_t count);
  void Clear() { Truncate(0); }

  ScriptValue operator[](size_t index) const { return items_[index]; }
  std::span<const ScriptValue> Span() const { return items_.Span(); }
  size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  const ScriptValue* begin() const { return items_.begin(); }
  const ScriptValue* end() const { return items_.end(); }

 private:
  void Hold(ScriptValue value);
  void UpdateRoot() { root_.SetRange(items_.data(), items_.Span().size_bytes()); }

  Buffer<ScriptValue> items_;
  GcRoot root_;
};

}  // namespace lirra
