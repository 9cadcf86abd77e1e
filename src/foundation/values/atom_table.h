// Interns member names, so that two names are the same exactly when their atoms are the same word. Text that
// is not plain ASCII has one atom under the text rules of content before version 6 and another under the
// later ones; `version` below is the content version in force.
//
// Atoms are weak: a name lasts only while something that the collector scans refers to it, and the table
// forgets the others before each sweep. Interning always gives an atom; if memory has run out it is the
// empty one, and memory counts as exhausted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "foundation/gc/gc_observer.h"
#include "foundation/memory/buffer.h"
#include "foundation/values/script_value.h"

namespace lirra {

class AtomTable : private GcObserver {
 public:
  explicit AtomTable(Gc& gc);

  ScriptValue EmptyAtom() const { return emptyAtom_; }

  // Text is read up to its first zero, if it has one.
  ScriptValue InternWide(std::u16string_view text, int version);
  // `textVersion` chooses how the bytes are decoded.
  ScriptValue InternCString(std::string_view text, int textVersion, int version);
  // If the text is new, `string` itself becomes the atom. Null gives the empty atom.
  ScriptValue InternStringObject(ScriptString* string, int version) {
    const bool isOwnAtom =
        string && string->IsInterned() && string->HasOldRules() == ScriptString::UsesOldRules(version);
    return isOwnAtom ? ScriptValue::FromAtom(string) : InternOtherString(string, version);
  }
  ScriptValue IntToAtom(int32_t n, int version);
  // The atom of a small index that has been asked for before, else undefined.
  ScriptValue CachedIntAtom(int32_t n) const {
    const size_t index = static_cast<uint32_t>(n);
    return ScriptValue::FromAtom(index < intAtoms_.size() ? intAtoms_[index] : nullptr);
  }
  // `scopeVersion` is that of the movie whose code is running.
  ScriptValue DoubleToAtom(double x, int scopeVersion, int version);

  size_t Count() const { return liveCount_; }
  size_t Capacity() const { return entries_.size(); }
  size_t IntCacheCapacity() const { return intAtoms_.size(); }

 private:
  // A string's address with a few bits of its hash.
  using Entry = uintptr_t;

  void BeforeSweep() override;
  ScriptValue InternOtherString(ScriptString* string, int version);
  ScriptString* Find(std::u16string_view text, bool oldRules) const;
  ScriptValue FindOrAdopt(ScriptString* string);
  // For a text that Find has just failed to find.
  ScriptValue Adopt(ScriptString* string);
  bool MakeRoom();
  void Place(ScriptString& string);

  Gc& gc_;
  ScriptValue emptyAtom_;
  Buffer<Entry> entries_;
  size_t liveCount_ = 0;
  size_t deletedCount_ = 0;
  Buffer<ScriptString*> intAtoms_;
};

}  // namespace lirra
