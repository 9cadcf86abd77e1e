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
};

}  // namespace lirra
