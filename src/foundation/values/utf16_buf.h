// Builds the text of a script string piece by piece. Once the text has outgrown memory or the longest
// string, further pieces are ignored and no string results, so a writer needs one test at its end.
#pragma once

#include <cstddef>
#include <string_view>

#include "foundation/memory/buffer.h"
#include "foundation/values/script_string.h"

namespace lirra {

class Utf16Buf {
 public:
  void Push(char16_t unit) { failed_ = !HasRoomFor(1) || !units_.Push(unit); }
  void Append(std::u16string_view units) { failed_ = !HasRoomFor(units.size()) || !units_.Append(units); }
  void AppendString(const ScriptString& string) { Append(string.Units()); }
  void Clear() {
    units_.Clear();
    failed_ = false;
  }

  bool Failed() const { return failed_; }
  size_t Length() const { return units_.size(); }
  std::u16string_view View() const { return {units_.data(), units_.size()}; }
  ScriptString* ToString(Gc& gc, int version) const {
    return failed_ ? nullptr : ScriptString::FromUtf16(gc, View(), version);
  }

 private:
  bool HasRoomFor(size_t count) const { return !failed_ && units_.size() + count <= ScriptString::kMaxLength; }

  Buffer<char16_t> units_;
  bool failed_ = false;
};

}  // namespace lirra
