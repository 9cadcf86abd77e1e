// What has been read from the actions of one movie's file, by their offset, so that running an action again
// does not parse it again.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "foundation/gc/rooted.h"

namespace lirra {

class ConstantTable;
class FunctionCode;

struct CodeCache {
  std::unordered_map<int32_t, RootedPtr<ConstantTable>> constantTables;
  std::unordered_map<int32_t, RootedPtr<FunctionCode>> functions;
  RootedPtr<ConstantTable> currentConstants;  // The last that was set, for the debugger.
  // The definition read last, found again without the map: a function that makes a closure reads the same
  // one at each of its calls. `functions` holds it.
  int32_t lastFunctionAt = -1;
  FunctionCode* lastFunction = nullptr;

  // Forgets what was read, once the actions have changed.
  void ClearParsedCode() {
    constantTables.clear();
    functions.clear();
    lastFunctionAt = -1;
    lastFunction = nullptr;
  }
};

}  // namespace lirra
