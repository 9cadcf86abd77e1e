// A range of memory outside the collected heap that every collection reads for pointers. Stores into it need
// no barrier. Roots may be made and destroyed on any thread, and may outlive their collector, which detaches
// them. For single values and vectors see foundation/gc/rooted.h and foundation/values/rooted_value.h.
#pragma once

#include <cstddef>

#include "foundation/memory/intrusive_list.h"

namespace lirra {

class Gc;

class GcRoot {
 public:
  GcRoot() = default;
  GcRoot(Gc& gc, const void* start, size_t bytes) { InitRange(gc, start, bytes); }
  GcRoot(const GcRoot&) = delete;
  GcRoot& operator=(const GcRoot&) = delete;
  ~GcRoot() {
    if (gc_) Clear();
  }

  void InitRange(Gc& gc, const void* start, size_t bytes);
  // Makes a whole record a root, usually the one that holds this.
  template <typename Record>
  void InitSelf(Gc& gc, const Record& record) {
    InitRange(gc, &record, sizeof(Record));
  }
  // For a range that has moved or grown; only on the thread that runs scripts.
  void SetRange(const void* start, size_t bytes) {
    start_ = start;
    bytes_ = bytes;
  }
  // The same for a range that keeps its start; none is read while the size is 0.
  void SetSize(size_t bytes) { bytes_ = bytes; }
  void Clear();

  // Null unless registered with a living collector.
  Gc* GetGc() const { return gc_; }

 private:
  friend class Gc;

  Gc* gc_ = nullptr;
  const void* start_ = nullptr;
  size_t bytes_ = 0;
  ListLinks<GcRoot> links_;
};

}  // namespace lirra
