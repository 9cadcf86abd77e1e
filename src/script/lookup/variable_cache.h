// Where a variable was found, remembered so that the next lookup of the name from the same scopes reads the
// slot at once. A search through plain stored members depends on what it passed: each object without the
// name, the prototype of each, the children of each clip among them, and the slot that held the name. The
// cache keeps each object it passed with the object's stamp (ScriptObject::Stamp), which changes whenever
// a member is added or the prototype or "__resolve" handler changes, and one stamp for the children of all
// clips, which changes whenever a child is placed, removed or renamed. All the rest is looked at again on
// each use: the scope objects of the running frame and their domains, the rules of the running code, and
// the holding slot's name and flags. Only names that the quick search of variables answers alone are kept.
// A quick reading (below) keeps the holder's stamp as well, and the holder's stamp then changes whenever
// anything that would make the slot another one or need more than a plain read changes: a member deleted or
// moved, an accessor, watch or flag set, the elements given slots, a text-field variable bound. A timeline
// made or disposed, whose address the answers compare, is a change too.
//
// The objects are only compared with those that a new search reaches, never read, so the cache keeps none
// alive and may remember objects that are gone. Stamps come from one clock of 32 bits, which may wrap: an
// answer is used only while the clock has moved less than kMaxAge since it was made, and any stamp it keeps
// is renewed when it is older than that. No stamp given after an answer was made can then equal one that
// the answer keeps, and an object made later at the address of one that is gone bears such a stamp.
//
// Most answers are read again from the same chain with nothing changed, so each also notes when it last
// held. The cache counts the changes to kept stamps, the changes to the children of clips, and the ends of
// the chains that its answers are filed under (a chain at the same address may then be another one). While the count is what it was when an
// answer last held, the objects of the chain and their prototypes are still those it passed, as they were:
// only what differs from one frame of the chain to the next is looked at again.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace lirra {

class ScopeNode;
class ScriptObject;
class ScriptString;
class SecurityContext;
class Timeline;

class VariableCache {
 public:
  static constexpr uint32_t kMaxAge = uint32_t{1} << 30;
  static constexpr int kMaxSteps = 12;
  static constexpr size_t kEntryCount = 256;
  static constexpr uint64_t kNeverChecked = ~uint64_t{0};

  // One object that the search passed.
  struct Step {
    ScriptObject* object;
    uint32_t stamp;
    // A scope object, rather than a prototype of the one before.
    bool startsScope;
    // The running frame's locals, which each call makes anew: they are searched again, not compared.
    bool isLocals;
  };

  struct Entry {
    // Which search it answers.
    const ScriptString* name = nullptr;
    const ScopeNode* chain = nullptr;
    const Timeline* clip = nullptr;
    // Made by a search that would have called a "__resolve" handler, and so passed none.
    bool resolves = false;

    uint32_t made = 0;
    uint32_t childNames = 0;
    bool passedClip = false;
    uint8_t stepCount = 0;  // 0 for none.
    uint32_t slot = 0;      // Its number in the last object passed, which holds the name.
    std::array<Step, kMaxSteps> steps;

    // What a quick reading needs, good while the count of changes is `checked`: only the frame's locals and
    // the current target's object, of all the scope objects, are looked at. kNeverChecked when it may not be
    // read so.
    uint64_t checked = kNeverChecked;
    const SecurityContext* context = nullptr;
    bool withLocals = false;  // The first step is the frame's locals, left out of the chain.
    int8_t targetStep = -1;   // The step of the current target's object, -1 when the search stopped before it.
    uint8_t ownerStep = 0;    // The first step of the holder's scope.
    // The same worked out for a frame without locals: the current target's object, whose stamp is compared
    // when it does not hold the name, the object that holds it, and what the search gives besides the value.
    bool targetStamped = false;
    uint32_t targetStamp = 0;
    const Timeline* target = nullptr;
    const ScriptObject* targetObject = nullptr;
    ScriptObject* holderObject = nullptr;
    ScriptObject* owner = nullptr;
    ScriptObject* holder = nullptr;
    ScriptObject* heir = nullptr;
  };

  uint32_t NewStamp() { return ++clock_; }
  // A new stamp for an object whose stamp an answer keeps, which is a change for the answers.
  [[gnu::cold]] uint32_t RenewKeptStamp();
  // A clip has gained, lost or renamed a child, which is a change for the answers read quickly.
  void NoteChildNames() {
    childNames_ = NewStamp();
    NoteChange();
  }

  Entry& EntryFor(const ScriptString* name, const ScopeNode* chain, const Timeline* clip) {
    auto hash = (reinterpret_cast<uintptr_t>(name) ^ reinterpret_cast<uintptr_t>(chain) >> 1 ^
                 reinterpret_cast<uintptr_t>(clip) >> 2) >> 4;
    return entries_[hash % kEntryCount];
  }
  bool IsYoung(const Entry& entry) const { return clock_ - entry.made < kMaxAge; }
  bool IsCurrent(const Entry& entry) const {
    return IsYoung(entry) && (!entry.passedClip || entry.childNames == childNames_);
  }
  // The stamps to keep in a new entry, renewed when too old.
  uint32_t ChildNamesToKeep() {
    if (clock_ - childNames_ >= kMaxAge) NoteChildNames();
    return childNames_;
  }
  uint32_t Clock() const { return clock_; }
  // A kept stamp has changed, or a chain that answers are filed under has ended.
  void NoteChange() { ++changes_; }
  uint64_t Changes() const { return changes_; }
  bool IsTooOld(uint32_t stamp) const { return clock_ - stamp >= kMaxAge; }

 private:
  uint32_t clock_ = 0;
  uint32_t childNames_ = 0;
  uint64_t changes_ = 0;
  std::vector<Entry> entries_ = std::vector<Entry>(kEntryCount);
};

}  // namespace lirra
