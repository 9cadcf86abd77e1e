// The objects in which the running code looks for a variable, innermost first.
#pragma once

#include <array>
#include <cstddef>

#include "script/objects/scope_chain.h"

namespace lirra {

// For the machine stack only. Clips that are gone are left out.
class ScopeObjects {
 public:
  // `clip` is the current target; the root movie if null.
  ScopeObjects(Player& player, Timeline* clip);

  ScriptObject* const* begin() const { return objects_.data(); }
  ScriptObject* const* end() const { return objects_.data() + count_; }
  size_t size() const { return count_; }
  ScriptObject* operator[](size_t index) const { return objects_[index]; }

 private:
  void Add(ScriptObject* object) {
    if (object) objects_[count_++] = object;
  }

  std::array<ScriptObject*, ScopeChain::kMaxLength> objects_;
  size_t count_ = 0;
};

}  // namespace lirra
