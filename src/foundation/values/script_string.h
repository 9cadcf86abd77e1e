// An immutable, collected string of 16-bit units. Concatenation makes a node that links to its left part and
// shares its right part's units; the first reader flattens the chain, once. A string remembers whether it was
// made under the text rules of content before version 6 (system code page rather than UTF-8), since
// comparison and conversion back to bytes differ.
//
// Whatever makes a string returns null when it would be too long or memory is short. A view that a string
// hands out is followed by a zero, and keeps its text alive while the view is a local.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/gc/gc.h"
#include "foundation/gc/gc_ptr.h"

namespace lirra {

class ScriptString {
 public:
  static constexpr int32_t kMaxLength = (1 << 27) - 1;
  static constexpr int32_t kToEnd = -1;

  static constexpr bool UsesOldRules(int version) { return version < 6; }

  // The collector's shared empty string. Never null.
  static ScriptString* Empty(Gc& gc);
  // These two read `text` up to its first zero, if it has one.
  static ScriptString* FromCString(Gc& gc, std::string_view text, int version);
  static ScriptString* FromUtf16(Gc& gc, std::u16string_view text, int version);
  static ScriptString* FromUnits(Gc& gc, std::u16string_view units, bool oldRules);
  // Null if either part is, so that a series of appends needs one test at its end.
  static ScriptString* Concat(ScriptString* left, ScriptString* right);

  // The range is clamped to the string.
  ScriptString* Substring(int32_t start, int32_t end = kToEnd);
  ScriptString* ToUpperCase();
  ScriptString* ToLowerCase();

  int32_t Length() const { return length_; }
  bool IsEmpty() const { return length_ == 0; }
  bool HasOldRules() const { return oldRules_; }
  bool IsFlat() const { return !left_; }

  std::u16string_view Units() const {
    if (left_) [[unlikely]]
      Flatten();
    return {units_.Get(), length_};
  }
  // The UTF-8 form, whatever the rules; made once and kept.
  std::string_view Utf8() const;
  // Bytes in the string's own encoding.
  std::string ToCString() const;

  // NaN outside the string, except that old content reads 0 past the end.
  double CharCodeAt(int32_t index) const;
  // The distance from `start` to the next `unit`, or -1. The string's last unit is never found.
  int32_t IndexOfUnit(char16_t unit, int32_t start = 0) const;
  bool AgreesWithAsciiPrefix(std::string_view prefix) const;
  bool SubstringEquals(int32_t start, int32_t end, const ScriptString& other) const;

  // Not an ordering fit for sorting: the empty string comes after all others, and two strings of different
  // rules compare as 1 both ways unless both are plain ASCII. `b` may be null.
  static int Compare(const ScriptString* a, const ScriptString* b);
  static bool Equals(const ScriptString* a, const ScriptString* b) { return a == b || Compare(a, b) == 0; }
  int CompareToUtf16(std::u16string_view units, bool oldRules) const;

  // What the atom table records in the strings that it interns.
  bool IsInterned() const { return lowerTwin_ != nullptr; }
  // The interned lower-case form, perhaps this string itself; null unless interned.
  ScriptString* LowerTwin() const { return lowerTwin_; }
  // The value of an interned string that spells a decimal integer.
  std::optional<int32_t> CachedInt() const { return hasInt_ ? std::optional(cachedInt_) : std::nullopt; }
  // Whether an interned string holds one of the units that separate the parts of a path: '.', '/' or ':'.
  bool HasPathUnits() const { return hasPathUnits_; }
  // Whether an interned string is the plain spelling of an index, its cached integer: decimal digits alone,
  // without a leading zero. Other names that read as a number, such as "01", " 1" or "4294967297", are not.
  bool SpellsIndex() const { return spellsIndex_; }

 private:
  friend class AtomTable;
  friend class Gc;

  ScriptString(ScriptString* left, const char16_t* units, uint32_t length, bool oldRules)
      : left_(left), units_(units), length_(length), oldRules_(oldRules) {}

  // A flat string whose units `fill` writes.
  template <typename Fill>
  static ScriptString* Make(Gc& gc, size_t length, bool oldRules, Fill fill);
  bool TryFlatten() const;
  void Flatten() const;

  mutable GcPtr<ScriptString> left_;
  mutable GcPtr<const char16_t> units_;  // Of the right part only, while there is a left part.
  mutable GcPtr<const char> utf8_;
  GcPtr<ScriptString> lowerTwin_;
  static_assert(kMaxLength < (1 << 28));
  uint32_t length_ : 28;
  uint32_t oldRules_ : 1;
  uint32_t hasInt_ : 1 = 0;
  uint32_t hasPathUnits_ : 1 = 0;
  uint32_t spellsIndex_ : 1 = 0;
  int32_t cachedInt_ = 0;
};

}  // namespace lirra
