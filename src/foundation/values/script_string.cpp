#include "foundation/values/script_string.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "foundation/memory/lazy_buffer.h"
#include "foundation/memory/page_heap.h"
#include "foundation/numbers/num.h"
#include "foundation/text/c_str.h"
#include "foundation/text/text_encoding.h"
#include "foundation/text/utf16.h"
#include "foundation/values/char_text.h"

namespace lirra {
namespace {

// What a string reads as when there was no memory to flatten it: it keeps its length, which callers and
// other strings may have relied on.
const char16_t* ZeroUnits() {
  static const auto zeros = LazyBuffer::Create((ScriptString::kMaxLength + 1) * sizeof(char16_t));
  if (!zeros) DieOfExhaustion();
  return reinterpret_cast<const char16_t*>(zeros->data());
}

// Leading ASCII, which is usually everything, needs no table.
void ChangeCase(std::span<char16_t> units, char (*changeAscii)(char),
                void (*changeRest)(std::span<char16_t>)) {
  size_t i = 0;
  for (; i < units.size() && units[i] < Text::kFirstNonAscii; ++i)
    units[i] = changeAscii(static_cast<char>(units[i]));
  if (i < units.size()) changeRest(units.subspan(i));
}

}  // namespace

template <typename Fill>
ScriptString* ScriptString::Make(Gc& gc, size_t length, bool oldRules, Fill fill) {
  char16_t* units = length <= kMaxLength ? gc.NewPackedDataArray<char16_t>(length + 1) : nullptr;
  if (!units) return nullptr;
  fill(std::span(units, length));
  return gc.New<ScriptString>(nullptr, units, static_cast<uint32_t>(length), oldRules);
}

ScriptString* ScriptString::Empty(Gc& gc) {
  if (!gc.emptyString_) gc.emptyString_ = gc.New<ScriptString>(nullptr, u"", 0u, false);
  return gc.emptyString_;
}

ScriptString* ScriptString::FromCString(Gc& gc, std::string_view text, int version) {
  text = CStr::UpToTerminator(text);
  if (text.empty()) return Empty(gc);
  if (text.size() > kMaxLength) return nullptr;
  if (!Text::IsAscii(text))
    return FromUnits(gc, Text::ContentBytesToUnits(text, version), UsesOldRules(version));
  return Make(gc, text.size(), UsesOldRules(version),
              [&](std::span<char16_t> units) { std::copy(text.begin(), text.end(), units.begin()); });
}

ScriptString* ScriptString::FromUtf16(Gc& gc, std::u16string_view text, int version) {
  return FromUnits(gc, Text::UpToZero(text), UsesOldRules(version));
}

ScriptString* ScriptString::FromUnits(Gc& gc, std::u16string_view text, bool oldRules) {
  return Make(gc, text.size(), oldRules,
              [&](std::span<char16_t> units) { std::copy(text.begin(), text.end(), units.begin()); });
}

ScriptString* ScriptString::Concat(ScriptString* left, ScriptString* right) {
  if (!left || !right) return nullptr;
  if (right->IsEmpty()) return left;
  if (left->IsEmpty()) return right;
  const int32_t length = left->Length() + right->Length();
  if (length > kMaxLength || !right->TryFlatten()) return nullptr;
  return Gc::Of(left).New<ScriptString>(left, right->units_.Get(), static_cast<uint32_t>(length),
                                        left->HasOldRules());
}

bool ScriptString::TryFlatten() const {
  if (!left_) return true;
  char16_t* units = Gc::Of(this).NewPackedDataArray<char16_t>(Length() + 1);
  if (!units) return false;
  for (const ScriptString* part = this; part; part = part->left_) {
    const int32_t start = part->left_ ? part->left_->Length() : 0;
    std::copy_n(part->units_.Get(), part->Length() - start, units + start);
  }
  units_ = units;
  left_ = nullptr;
  return true;
}

void ScriptString::Flatten() const {
  if (TryFlatten()) return;
  Memory::SetExhausted();
  units_ = ZeroUnits();
  left_ = nullptr;
}

ScriptString* ScriptString::Substring(int32_t start, int32_t end) {
  start = std::max(start, 0);
  end = end == kToEnd ? Length() : std::min(end, Length());
  if (end <= start) return Empty(Gc::Of(this));
  return FromUnits(Gc::Of(this), Units().substr(start, end - start), HasOldRules());
}

ScriptString* ScriptString::ToUpperCase() {
  if (IsEmpty()) return this;
  return Make(Gc::Of(this), Length(), HasOldRules(), [source = Units()](std::span<char16_t> units) {
    std::copy(source.begin(), source.end(), units.begin());
    ChangeCase(units, CStr::ToUpperAscii, Utf16::ToUpperInPlace);
  });
}

ScriptString* ScriptString::ToLowerCase() {
  if (IsEmpty()) return this;
  return Make(Gc::Of(this), Length(), HasOldRules(), [source = Units()](std::span<char16_t> units) {
    std::copy(source.begin(), source.end(), units.begin());
    ChangeCase(units, CStr::ToLowerAscii, Utf16::ToLowerInPlace);
  });
}

std::string_view ScriptString::Utf8() const {
  if (!utf8_) {
    const std::string text = Utf16::ToUtf8(Units());
    char* copy = Gc::Of(this).NewDataArray<char>(text.size() + 1);
    if (!copy) {
      Memory::SetExhausted();
      return "";
    }
    text.copy(copy, text.size());
    utf8_ = copy;
  }
  return utf8_.Get();
}

std::string ScriptString::ToCString() const {
  return HasOldRules() ? Text::UnitsToCodePageBytes(Text::UpToZero(Units())) : std::string(Utf8());
}

double ScriptString::CharCodeAt(int32_t index) const {
  if (index < 0) return kNaN;
  if (index >= Length()) return HasOldRules() ? 0 : kNaN;
  return Units()[index];
}

int32_t ScriptString::IndexOfUnit(char16_t unit, int32_t start) const {
  if (start < 0 || start >= Length()) return -1;
  const size_t found = Units().substr(start, Length() - 1 - start).find(unit);
  return found == std::u16string_view::npos ? -1 : static_cast<int32_t>(found);
}

bool ScriptString::AgreesWithAsciiPrefix(std::string_view prefix) const {
  const std::u16string_view head = Units().substr(0, prefix.size());
  return Text::IsAscii(prefix) && std::equal(prefix.begin(), prefix.end(), head.begin(), head.end());
}

bool ScriptString::SubstringEquals(int32_t start, int32_t end, const ScriptString& other) const {
  if (start == end || start >= Length()) return other.IsEmpty();
  if (end == kToEnd) end = Length();
  if (start < 0 || int64_t{end} - start != other.Length()) return false;
  return other.CompareToUtf16(Units().substr(start, end - start), HasOldRules()) == 0;
}

int ScriptString::Compare(const ScriptString* a, const ScriptString* b) {
  if (a == b) return 0;
  if (!a || !b) return a ? a->Length() : -b->Length();
  return a->CompareToUtf16(b->Units(), b->HasOldRules());
}

int ScriptString::CompareToUtf16(std::u16string_view other, bool oldRules) const {
  if (IsEmpty()) return other.empty() ? 0 : 1;
  if (other.empty()) return -1;
  const std::u16string_view units = Units();
  if (oldRules != HasOldRules() && !(Text::IsAscii(units) && Text::IsAscii(other))) return 1;
  return Utf16::Compare(units, other);
}

}  // namespace lirra
