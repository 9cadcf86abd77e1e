// The objects that wait for the answers to a connection's calls, by transaction number. It keeps them alive.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "foundation/gc/rooted.h"

namespace lirra {

class ResponderList {
 public:
  // Gives the next number, which begins at 1.
  int32_t NewTransaction() { return nextTransaction_++; }
  int32_t Add(ScriptObject& responder) {
    responders_[nextTransaction_] = &responder;
    return NewTransaction();
  }
  ScriptObject* Find(int32_t transaction) const {
    const auto found = responders_.find(transaction);
    return found == responders_.end() ? nullptr : found->second.Get();
  }
  void Remove(int32_t transaction) { responders_.erase(transaction); }
  void Clear() { responders_.clear(); }

 private:
  int32_t nextTransaction_ = 1;
  std::unordered_map<int32_t, RootedObject<>> responders_;
};

}  // namespace lirra
