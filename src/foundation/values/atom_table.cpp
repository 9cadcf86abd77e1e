#include "foundation/values/atom_table.h"

#include <algorithm>
#include <cmath>

#include "foundation/text/c_str.h"
#include "foundation/text/text_encoding.h"
#include "foundation/values/char_text.h"
#include "foundation/values/number_text.h"

namespace lirra {
namespace {

constexpr size_t kInitialAtomCapacity = 1024;
constexpr size_t kInitialIntAtoms = 100;
constexpr size_t kMaxCachedInt = 999999;
constexpr size_t kShortName = 256;

constexpr uintptr_t kEmptyEntry = 0;
constexpr uintptr_t kDeletedEntry = 1;
// The low bits of an entry hold bits of its name's hash, which spare a probe most comparisons.
constexpr uintptr_t kTagMask = 7;
constexpr int kTagShift = 61;

bool IsLiveEntry(uintptr_t entry) { return entry > kDeletedEntry; }
ScriptString* StringOfEntry(uintptr_t entry) { return reinterpret_cast<ScriptString*>(entry & ~kTagMask); }

// Visits every slot of a table whose size is a power of two.
class AtomProbe {
 public:
  AtomProbe(std::u16string_view text, size_t capacity)
      : hash_(Hash(text)), mask_(capacity - 1), index_(hash_ & mask_) {}

  size_t Index() const { return index_; }
  uintptr_t Tag() const { return hash_ >> kTagShift; }
  void Advance() { index_ = (index_ + step_++) & mask_; }

 private:
  // Member names often differ only in a few units, in the middle or at the end, as "item17" and "item71"
  // do: every unit has to reach every bit, or such names pile up in a few chains.
  static size_t Hash(std::u16string_view text) {
    uint64_t hash = 0xCBF29CE484222325;
    for (char16_t unit : text) hash = (hash ^ unit) * 0x100000001B3;
    hash = (hash ^ hash >> 30) * 0xBF58476D1CE4E5B9;
    hash = (hash ^ hash >> 27) * 0x94D049BB133111EB;
    return static_cast<size_t>(hash ^ hash >> 31);
  }

  uint64_t hash_;
  size_t mask_;
  size_t index_;
  size_t step_ = 7;
};

bool MayHaveUpperCase(std::u16string_view text) {
  return std::any_of(text.begin(), text.end(), [](char16_t unit) {
    return (unit >= 'A' && unit <= 'Z') || unit >= Text::kFirstNonAscii;
  });
}

// Whether the text is the number written plainly: decimal digits alone, without a leading zero, and no more
// of them than the number has.
bool SpellsNumber(std::u16string_view text, int32_t number) {
  if (text.empty() || text.size() > 10 || (text.size() > 1 && text.front() == u'0')) return false;
  int64_t spelled = 0;
  for (const char16_t unit : text) {
    if (unit < u'0' || unit > u'9') return false;
    spelled = spelled * 10 + (unit - u'0');
  }
  return spelled == number;
}

}  // namespace

AtomTable::AtomTable(Gc& gc) : GcObserver(gc), gc_(gc) {
  ScriptString* empty = ScriptString::Empty(gc);
  empty->lowerTwin_ = empty;
  emptyAtom_ = ScriptValue::FromAtom(empty);
  if (!entries_.AllocateZeroed(kInitialAtomCapacity) || !intAtoms_.AllocateZeroed(kInitialIntAtoms)) {
    Memory::SetExhausted();
  }
}

ScriptValue AtomTable::InternWide(std::u16string_view text, int version) {
  text = Text::UpToZero(text);
  if (text.empty()) return emptyAtom_;
  const bool oldRules = ScriptString::UsesOldRules(version);
  if (ScriptString* known = Find(text, oldRules)) return ScriptValue::FromAtom(known);
  return Adopt(ScriptString::FromUnits(gc_, text, oldRules));
}

ScriptValue AtomTable::InternCString(std::string_view text, int textVersion, int version) {
  if (text.size() > kShortName || !Text::IsAscii(text)) {
    return InternWide(Text::ContentBytesToUnits(CStr::UpToTerminator(text), textVersion), version);
  }
  char16_t units[kShortName];
  std::copy(text.begin(), text.end(), units);
  return InternWide({units, text.size()}, version);
}

// A string of the other rules that matches no name under those in force is interned under its own.
ScriptValue AtomTable::InternOtherString(ScriptString* string, int version) {
  if (!string || string->IsEmpty()) return emptyAtom_;
  const std::u16string_view text = string->Units();
  if (Text::UpToZero(text).size() != text.size()) return InternWide(text, version);
  if (const bool oldRules = ScriptString::UsesOldRules(version); oldRules != string->HasOldRules()) {
    if (ScriptString* known = Find(text, oldRules)) return ScriptValue::FromAtom(known);
  }
  return FindOrAdopt(string);
}

// An index just beyond the cache grows it by a quarter; a far one leaves it alone.
ScriptValue AtomTable::IntToAtom(int32_t n, int version) {
  if (const ScriptValue cached = CachedIntAtom(n); !cached.IsUndefined()) return cached;
  const ScriptValue atom = InternCString(Number::IntToText(n), version, version);
  const size_t index = static_cast<uint32_t>(n);
  const size_t grown = intAtoms_.size() * 5 / 4;
  const bool hasSlot =
      index < intAtoms_.size() || (index < grown && index <= kMaxCachedInt && intAtoms_.Resize(grown));
  if (hasSlot && atom != emptyAtom_) intAtoms_[index] = atom.AsString();
  return atom;
}

ScriptValue AtomTable::DoubleToAtom(double x, int scopeVersion, int version) {
  // Content of version 7, and no other, reaches element 0 through a NaN key.
  if (std::isnan(x) && scopeVersion == 7) x = 0;
  return InternCString(Number::ToText(x), version, version);
}

void AtomTable::BeforeSweep() {
  for (Entry& entry : entries_) {
    if (!IsLiveEntry(entry) || Gc::IsMarked(StringOfEntry(entry))) continue;
    entry = kDeletedEntry;
    --liveCount_;
    ++deletedCount_;
  }
  for (ScriptString*& string : intAtoms_) {
    if (string && !Gc::IsMarked(string)) string = nullptr;
  }
}

ScriptString* AtomTable::Find(std::u16string_view text, bool oldRules) const {
  if (liveCount_ == 0) return nullptr;
  for (AtomProbe probe(text, entries_.size());; probe.Advance()) {
    const Entry entry = entries_[probe.Index()];
    if (entry == kEmptyEntry) return nullptr;
    if (entry == kDeletedEntry || ((entry ^ probe.Tag()) & kTagMask) != 0) continue;
    ScriptString* string = StringOfEntry(entry);
    if (string->Units() == text && (string->HasOldRules() == oldRules || Text::IsAscii(text))) return string;
  }
}

ScriptValue AtomTable::FindOrAdopt(ScriptString* string) {
  if (ScriptString* known = string ? Find(string->Units(), string->HasOldRules()) : nullptr) {
    return ScriptValue::FromAtom(known);
  }
  return Adopt(string);
}

ScriptValue AtomTable::Adopt(ScriptString* string) {
  if (!string || !MakeRoom()) {
    Memory::SetExhausted();
    return emptyAtom_;
  }
  Place(*string);
  ++liveCount_;

  const auto number = Number::ParseIntWide(string->Units(), 10, true);
  string->hasInt_ = number.has_value();
  string->cachedInt_ = number.value_or(0);
  string->hasPathUnits_ = string->Units().find_first_of(u".:/") != std::u16string_view::npos;
  string->spellsIndex_ = number && *number >= 0 && SpellsNumber(string->Units(), *number);
  string->lowerTwin_ = string;
  if (MayHaveUpperCase(string->Units())) {
    const ScriptValue twin = FindOrAdopt(string->ToLowerCase());
    if (twin != emptyAtom_) string->lowerTwin_ = twin.AsString();
  }
  return ScriptValue::FromAtom(string);
}

// Keeps the table at most four fifths full, deleted entries included.
bool AtomTable::MakeRoom() {
  if ((liveCount_ + deletedCount_ + 1) * 5 <= Capacity() * 4) return true;
  Buffer<Entry> previous;
  const size_t capacity = 2 * liveCount_ > Capacity() ? 2 * Capacity() : Capacity();
  if (!previous.AllocateZeroed(std::max(capacity, kInitialAtomCapacity))) return false;
  previous.swap(entries_);
  deletedCount_ = 0;
  for (Entry entry : previous) {
    if (IsLiveEntry(entry)) Place(*StringOfEntry(entry));
  }
  return true;
}

void AtomTable::Place(ScriptString& string) {
  AtomProbe probe(string.Units(), entries_.size());
  while (IsLiveEntry(entries_[probe.Index()])) probe.Advance();
  Entry& entry = entries_[probe.Index()];
  if (entry == kDeletedEntry) --deletedCount_;
  entry = reinterpret_cast<Entry>(&string) | probe.Tag();
}

}  // namespace lirra
