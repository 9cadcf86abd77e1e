// Told of what a collector does, from construction until destruction or Detach.
#pragma once

#include <cstddef>

#include "foundation/memory/intrusive_list.h"

namespace lirra {

class CountedObject;
class Gc;

class GcObserver {
 public:
  explicit GcObserver(Gc& gc);
  GcObserver(const GcObserver&) = delete;
  GcObserver& operator=(const GcObserver&) = delete;
  virtual ~GcObserver() { Detach(); }

  void Detach();

  // Marking is complete and nothing has been destroyed yet: the moment to ask Gc::IsMarked.
  virtual void BeforeSweep() {}
  virtual void AfterSweep() {}
  virtual void OnRefCountDestroy(CountedObject&) {}
  // These bracket a full collection, and each slice of an incremental one.
  virtual void OnCollectionStart() {}
  virtual void OnCollectionEnd() {}
  virtual void OnBlocksChanged(ptrdiff_t /*blockCount*/) {}

 private:
  friend class Gc;

  Gc* gc_;
  ListLinks<GcObserver> links_;
};

}  // namespace lirra
