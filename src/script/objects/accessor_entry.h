// The getter, setter and watcher of one member name. An entry is collected, so whoever is calling one of
// them may go on using it although the call has removed it from its object.
#pragma once

#include <cstdint>

#include "script/objects/atom_map.h"

namespace lirra {

class AccessorEntry final : public CollectedObject {
 public:
  // Counts one call of a callback for as long as it lives. Content before version 7 allows no re-entry.
  class CallGuard {
   public:
    CallGuard(AccessorEntry& entry, int version) : entry_(entry), weight_(version < 7 ? kMaxNesting + 1 : 1) {
      entry_.nesting_ += weight_;
    }
    CallGuard(const CallGuard&) = delete;
    CallGuard& operator=(const CallGuard&) = delete;
    ~CallGuard() { entry_.nesting_ -= weight_; }

   private:
    AccessorEntry& entry_;
    const int weight_;
  };

  // A busy entry's member behaves as a plain one.
  bool IsBusy() const { return nesting_ > kMaxNesting; }
  bool HasAccessor() const { return !getter->IsUndefined(); }
  void DropAccessor() {
    getter.Clear();
    setter.Clear();
  }

  CountedValue watcher;
  CountedValue watcherData;
  CountedValue getter;
  CountedValue setter;

 private:
  static constexpr int kMaxNesting = 64;

  int nesting_ = 0;
};

class AccessorMap final : public AtomHashMap<GcPtr<AccessorEntry>> {};

}  // namespace lirra
